// The window opens in this program: the window's program, or `limo` in a build without a window (which
// says so and fails).
#include "app/window_program.h"
#include "platform/render/run_window.h"

namespace limo::app {

std::optional<int> hand_over_to_window(char**, const std::filesystem::path&) {
    return std::nullopt;
}

int run_window(engine::Engine& engine, const render::WindowOptions& options, runner::Runner* runner,
               std::istream* script) {
    return render::run_window(engine, options, runner, script);
}

}  // namespace limo::app

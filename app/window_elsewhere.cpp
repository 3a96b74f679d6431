// `limo` where the window is built: the window lives in its own program, beside this one in the build and
// in the installed libexec folder (see window_program.h).
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "app/window_program.h"
#include "scenes/build_list.h"

#ifndef LIMO_WINDOW_PROGRAM_FROM_BIN
#define LIMO_WINDOW_PROGRAM_FROM_BIN "../libexec/limo/limo-window"  // packaging/ says where it installs it
#endif

namespace limo::app {

namespace {

std::filesystem::path window_program() {
    const std::filesystem::path self = scenes::running_executable();
    if (self.empty()) return {};
    const std::filesystem::path bin = self.parent_path();
    for (const std::filesystem::path& candidate :
         {bin / "limo-window", (bin / LIMO_WINDOW_PROGRAM_FROM_BIN).lexically_normal()}) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
    }
    return (bin / LIMO_WINDOW_PROGRAM_FROM_BIN).lexically_normal();
}

}  // namespace

std::optional<int> hand_over_to_window(char** argv, const std::filesystem::path& asset_dir) {
    const std::filesystem::path program = window_program();
    if (program.empty()) {
        std::cerr << "limo: cannot open the window: this program's own path is unknown\n";
        return 2;
    }
    // The window's program lives elsewhere than this one: it reads the assets found here.
    setenv("LIMO_ASSETS", asset_dir.c_str(), 1);
    execv(program.c_str(), argv);
    std::cerr << "limo: cannot open the window: " << program.string() << ": " << std::strerror(errno) << "\n";
    return 2;
}

int run_window(engine::Engine&, const render::WindowOptions&, runner::Runner*, std::istream*) {
    std::cerr
        << "limo: the window opens in the window's program\n";  // handed over before the engine was made
    return 2;
}

}  // namespace limo::app

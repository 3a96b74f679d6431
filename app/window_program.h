#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>

#include "platform/render/window_options.h"

namespace limo::engine {
class Engine;
}
namespace limo::runner {
class Runner;
}

namespace limo::app {

// A headless run needs none of the window's libraries (SDL2 and its sound, OpenGL, the model loader), and
// binding them took most of a start-up; so where the window is built, `limo` keeps none of it and a run
// with a window is handed over, command line and all, to the window's program `limo-window`, which is the
// same game with the window. The two sides are two builds of this one interface.

// In `limo` with a window program beside it: starts that program in this process's place with the same
// command line (and the assets found here), and returns only when it cannot, with the exit status after
// one line saying why. Elsewhere (the window's program, a build without a window) returns nothing: the
// window opens here.
std::optional<int> hand_over_to_window(char** argv, const std::filesystem::path& asset_dir);

// Plays the game in this program's window (see render::run_window).
int run_window(engine::Engine& engine, const render::WindowOptions& options, runner::Runner* runner,
               std::istream* script);

}  // namespace limo::app

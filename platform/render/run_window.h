#pragma once

#include <iosfwd>

#include "platform/render/window_options.h"

namespace limo::engine {
class Engine;
}
namespace limo::runner {
class Runner;
}

namespace limo::render {

class Window;

// Plays the game in a window until it is closed or the game quits. With a runner and a script, the
// script's lines run first at real speed, their clicks and keys sent as input events, and its screenshots
// saved from the window. With no display it says so in one line and returns 2.
int run_window(engine::Engine& engine, const WindowOptions& options, runner::Runner* runner,
               std::istream* script);

// Makes the runner drive `window`: frames and waits take real time, clicks and keys become input events,
// and `screenshot FILE.png` saves the picture.
void use_window(runner::Runner& runner, Window& window);

}  // namespace limo::render

/*
 * Provides run_window for builds without the window libraries: it prints a hint and returns 2,
 * like a window that fails to open.
 */
#include <iostream>

#include "platform/render/run_window.h"

namespace limo::render {

int run_window(engine::Engine&, const WindowOptions&, runner::Runner*, std::istream*) {
    std::cerr << "limo: this build has no window (SDL2, SDL2_mixer, epoxy or imgui were missing when it was "
                 "configured); run `limo --headless` to play without one\n";
    return 2;
}

}  // namespace limo::render

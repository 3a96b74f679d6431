/*
 * Takes the place of the windowed run in a build without one: prints why and returns 2, as a
 * failed window opening does.
 */
#include <iostream>

#include "platform/render/run_window.h"

namespace limo::render {

int run_window(engine::Engine&, const WindowOptions&, runner::Runner*, std::istream*) {
    std::cerr
        << "limo: no display tried: this build has no window (configured with LIMO_WINDOW=OFF or without "
           "SDL2, SDL2_mixer, epoxy, imgui, stb, tinygltf or glm); run `limo --headless` to play without "
           "one\n";
    return 2;
}

}  // namespace limo::render

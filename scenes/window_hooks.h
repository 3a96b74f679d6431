#pragma once

#include "platform/render/game_hooks.h"

namespace limo::scenes {

// What the window reads of this game beyond its UI: the checkpoint gauge, the sound switch, why a level
// failed.
render::GameHooks game_window_hooks();

}  // namespace limo::scenes

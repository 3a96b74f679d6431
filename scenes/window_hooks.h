#pragma once

#include "platform/render/game_hooks.h"

namespace limo::scenes {

// What the window reads of this game beyond its UI: the sound switch, and the HUD's state built from the
// game's own (the loading screen up, the open panels, paused, the checkpoint gauge, the ringing phone, why a
// level failed).
render::GameHooks game_window_hooks();

}  // namespace limo::scenes

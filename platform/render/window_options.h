#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/render/game_hooks.h"

namespace limo::render {

// How the game's window opens and behaves. Needs none of the window's libraries, so the game sets it up in a
// build without them too.
struct WindowOptions {
    // The window's title: the game's name, as its menu and the desktop show it.
    std::string title = "limo";
    // The window's icon: the bytes of a PNG file; empty, or one that does not decode: the desktop's own.
    std::string_view icon_png;
    int width = 1280;
    int height = 720;
    bool sound = true;
    // Losing the focus in the scene named `pause_scene` clicks the button bound to `pause_command`, as the
    // player would; empty names pause nothing.
    std::string pause_scene;
    std::string pause_command;
    // Escape, P and the controller's start button click the button bound to `pause_command` when the
    // player could reach it, else the one bound to `resume_command`.
    std::string resume_command;
    // What the window reads of the game beyond its UI (gauge, sound switch, failure cause, objective).
    GameHooks hooks;
    // Frame cap when the driver cannot wait for the display (frames per second).
    int frame_cap = 60;
    // Frame rate of an idle menu: the engine still ticks (timers, typing), the picture is not redrawn.
    int idle_rate = 30;
    // Where the models and textures are (`models/`, `textures/`); empty: none, every model is drawn as
    // its plain shape.
    std::filesystem::path asset_dir;
    // Samples a pixel when a hardware driver offers multisampling (0 or 1: none).
    int multisample = 4;
    // The part of the window's size the 3D view is drawn at (the text and the HUD always at full size),
    // whatever the player chose; 0: the player's choice (player_settings.h), automatic unless chosen.
    float resolution_scale = 0;
    // Automatic, the view starts at 0.4 of the window on a software renderer (a sixth of the pixels to
    // shade), else at all of it, then follows the frame time (view_scaler.h); false: it stays where it
    // starts, so pictures do not depend on how fast the machine was (tests).
    bool adaptive_view_scale = true;
};

}  // namespace limo::render

#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/media/keyboard.h"
#include "platform/ui/types.h"

namespace limo::engine {
class Engine;
class GameObject;
}  // namespace limo::engine
namespace limo::ui {
class Image;
}

namespace limo::render {

// What the game's HUD stands at now, built by the game from its own state (scenes/window_hooks.cpp) and
// handed to the window, which draws its additions over the game's UI from it: the window reads no object
// name, command or text and tests no point of the screen to guess any of it.
struct GameHud {
    // A screen of the game's own covers the whole window (the loading screen): the window paints nothing
    // of its own over it.
    bool full_screen = false;
    // The game stands paused with its pause panel up: the key hints show.
    bool paused = false;
    // Where the game's open panels lie on the reference screen (dialogs, mission and outcome panels, the
    // pause panel): the guidance steps aside while one lies over the middle of the screen, the speedometer
    // while one lies over its place.
    std::vector<ui::Rect> panels;
    // The gauge while it shows (the image the game fills) and the word the window writes beside it.
    const ui::Image* gauge = nullptr;
    std::string gauge_label;
    // While a call rings: where its button sits on the reference screen. The window glows round it, writes
    // the key that answers beside it, and C or the controller's X press it.
    std::optional<ui::Rect> ringing;
    // Why the level on screen has failed, while its failure panel shows: a line to add to the panel and
    // where on the reference screen it goes.
    struct Failure {
        std::string line;
        ui::Rect where;
    };
    std::optional<Failure> failure;
};

// What the window reads of the game beyond its UI model and the events it publishes, handed in by the
// game (the window knows no game names): each hook is optional. Where the objective lies the scene's road
// map says (platform/nav).
struct GameHooks {
    // The game's sound switch: while it reads false the ringtone stays silent.
    std::function<bool()> sound_on;
    // The HUD's state now; without it the window adds only what it knows itself (the speedometer, the
    // guidance).
    std::function<GameHud(engine::Engine&)> hud;
    // The game's key an on-screen driving button (one under ui::TouchControls) holds while a finger or the
    // mouse is down on it; none for a button that only takes clicks.
    std::function<std::optional<media::Key>(const engine::GameObject&)> held_key;
};

}  // namespace limo::render

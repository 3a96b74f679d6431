#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/media/keyboard.h"
#include "platform/ui/types.h"

namespace limo::engine {
class Engine;
class GameObject;
}  // namespace limo::engine

namespace limo::render {

// What the window reads of the game beyond its UI model and the events it publishes, handed in by the
// game (the window knows no game names): each hook is optional. Where the objective lies the scene's road
// map says (platform/nav).
struct GameHooks {
    // The word the window writes beside the gauge (the image of kind Gauge) while one shows.
    std::string gauge_label;
    // The game's sound switch: while it reads false the ringtone stays silent.
    std::function<bool()> sound_on;
    // Why the level on screen has failed, while its failure panel shows: a line to add to the panel and
    // where on the reference screen it goes.
    struct Failure {
        std::string line;
        ui::Rect where;
    };
    std::function<std::optional<Failure>(engine::Engine&)> failure;
    // True while a screen of the game's own covers the whole window (the loading screen): the window
    // paints nothing of its own over it.
    std::function<bool(engine::Engine&)> full_screen_up;
    // While a call rings: where its button sits on the reference screen. The window glows round it, writes
    // the key that answers beside it, and C or the controller's X press it.
    std::function<std::optional<ui::Rect>(engine::Engine&)> ringing;
    // The game's key an on-screen driving button (one under ui::TouchControls) holds while a finger or the
    // mouse is down on it; none for a button that only takes clicks.
    std::function<std::optional<media::Key>(const engine::GameObject&)> held_key;
};

}  // namespace limo::render

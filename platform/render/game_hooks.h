#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/engine/math.h"
#include "platform/ui/types.h"

namespace limo::engine {
class Engine;
}

namespace limo::render {

// What the window reads of the game beyond its UI model, handed in by the game (the window knows no game
// names): each hook is optional.
struct GameHooks {
    // The checkpoint gauge: the name of its filled image (it ticks while it fills and chimes when full)
    // and the word the window writes beside it.
    std::string gauge;
    std::string gauge_label;
    // The game's sound switch: while it reads false the ringtone stays silent.
    std::function<bool()> sound_on;
    // Why the level on screen has failed, while its failure panel shows: a line to add to the panel and
    // where on the reference screen it goes, and whether the cause was a crash.
    struct Failure {
        std::string line;
        ui::Rect where;
        bool crash = false;
    };
    std::function<std::optional<Failure>(engine::Engine&)> failure;
    // Where the player's current objective lies (the zone, else the guide trigger, else the finish).
    std::function<std::optional<engine::Vec3>(engine::Engine&)> objective;
};

}  // namespace limo::render

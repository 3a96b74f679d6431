#pragma once

#include "platform/ui/elements.h"

namespace limo::engine {
class GameObject;
}
namespace limo::game {
class CountDown;
class Odometer;
class LevelResultPanel;
}  // namespace limo::game

namespace limo::scenes {

// The run's result on a complete panel: the stars, then the time and distance, then the best time, in
// three lines down `area` (on the reference screen). `panel` is the complete panel itself.
game::LevelResultPanel& add_level_result(engine::GameObject& panel, engine::GameObject& parent, ui::Rect area,
                                         game::CountDown& count_down, game::Odometer& odometer);

}  // namespace limo::scenes

/*
 * Plays the passengers' part of a level: the greeting at the pick-up and the way on after it, both
 * driven by the level's row. Start-up takes the canvas, the zone and its spawn points from the
 * game manager, so it must come before the other steps. The welcome puts the canvas up; the drop
 * hides it, gives back control of the car and shows the zone at its next place.
 */
#include "game/passenger_mission.h"

#include <cassert>

#include "game/checkpoint_guide.h"
#include "game/game_manager.h"
#include "game/gameplay_layout.h"
#include "game/levels.h"
#include "game/mission_steps.h"
#include "platform/engine/engine.h"
#include "platform/media/animator.h"
#include "platform/media/game_events.h"
#include "platform/packages/path_follower.h"
#include "platform/packages/vehicle_controller.h"

namespace limo::game {

// Later steps read the row and its ride without a test, so the number must be one with a ride,
// such as 1 or 5.
PassengerMission::PassengerMission(int stored_level) : level_(level_row(stored_level)) {
    assert(level_ && level_->ride && "a passenger mission serves a stored level with a ride");
}

void PassengerMission::on_started() {
    GameManager* manager = GameManager::Instance(engine());
    canv = manager->canves;
    chk_Point = manager->checkPoint;
    chkPoint_Spawnlocation = manager->CheckPoint_Spawnlocation;
    canv->set_active(false);
}

void PassengerMission::welcome() {
    GameManager& manager = *GameManager::Instance(engine());
    const PassengerRide& ride = *level_->ride;
    media::publish(engine(), media::GameEvent::PassengerIn);
    if (ride.welcome_log_before) log(ride.welcome_log_before);
    canv->set_active(true);
    if (ride.leave == WalkersLeave::AtWelcome) {
        for (Walker walker : level_->walkers) manager.walker_animator(walker)->set_bool("IsRunning", false);
        for (Walker walker : level_->walkers) manager.walker(walker)->set_active(false);
    }
    if (ride.welcome_resets_first_panels) {
        // The welcome panel has to lie within this range, or the loop would leave all of these
        // panels off.
        for (std::size_t i = index_of(Panel::LevelComplete); i <= index_of(Panel::Failure); ++i)
            canv->child(i).set_active(i == index_of(ride.welcome_panel));
    } else {
        panel_of(*canv, ride.welcome_panel).set_active(true);
    }
    // Where the passengers leave at the greeting, the arrival relay greets them after this step.
    if (ride.leave != WalkersLeave::AtGreeting) manager.greet_passengers(level_->stored_level);
    if (ride.welcome_log_after) log(ride.welcome_log_after);
}

void PassengerMission::drop() {
    GameManager& manager = *GameManager::Instance(engine());
    const PassengerRide& ride = *level_->ride;
    if (ride.leave == WalkersLeave::AtDrop) {
        // The passengers get out with the car at the drop place, so the car and the zone move first.
        fade_on(manager);
        // Read without a test: a row with `AtDrop` must name `drop_car_spawn`, as level 1 does
        // with 4.
        move_car_to(manager, *ride.drop_car_spawn);
        move_zone_to(*chk_Point, *chkPoint_Spawnlocation, ride.drop_zone_spawn);
        set_panels_active(*canv, Panel::LevelComplete, ride.drop_hides_up_to, false);
        manager.car_Controller->can_control = true;
        // Followers go by the walker's position in the row, not by who it is: level 1 hides
        // followers 0 and 1.
        for (std::size_t k = 0; k < level_->walkers.size(); ++k)
            manager._pathFollowers[k]->object().set_active(false);
        manager.triggerforActive->object().set_active(true);
        invoke("_falsefadeEffect", 1, [this] { _falsefadeEffect(); });
        chk_Point->set_active(true);
        canv->set_active(false);
        return;
    }
    if (ride.drop_car_spawn) {
        fade_on(manager);
        move_car_to(manager, *ride.drop_car_spawn);
    }
    // The welcome panel stays up inside the hidden canvas when it lies past the hidden ones; the complete
    // panel hides it.
    set_panels_active(*canv, Panel::LevelComplete, ride.drop_hides_up_to, false);
    manager.triggerforActive->object().set_active(true);
    move_zone_to(*chk_Point, *chkPoint_Spawnlocation, ride.drop_zone_spawn);
    manager.car_Controller->can_control = true;
    chk_Point->set_active(true);
    // Same condition as the fade above: level 5 moves the car and fades, level 6 does neither and
    // has no overlay to take down.
    if (ride.drop_car_spawn) invoke("_falsefadeEffect", 1, [this] { _falsefadeEffect(); });
    canv->set_active(false);
}

void PassengerMission::_falsefadeEffect() {
    GameManager::Instance(engine())->fadeEffect->set_active(false);
}

}  // namespace limo::game

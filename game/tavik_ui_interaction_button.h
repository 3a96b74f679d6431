#pragma once

#include "platform/engine/component.h"
#include "platform/ui/elements.h"

namespace limo::packages {
class EnterExitManager;
}

namespace limo::game {

// The enter-vehicle button of the level played on foot. A press asks the enter-exit manager to interact;
// meeting the "NearCar" zone sets the button swinging. When it starts it plugs the game's forward probe
// and interact operation into the scene's enter-exit manager.
class Tavik_UIInteractionButton : public engine::Component, public ui::PointerClickHandler {
  public:
    void on_started() override;
    void on_trigger_enter(physics::Collider& other) override;
    void on_pointer_click() override;

    // The game's interact operation: on foot with a vehicle found ahead, get in and start the intro;
    // otherwise get out.
    static void interact(packages::EnterExitManager& manager);
    // The game's forward probe: raises the interaction hint on whatever lies within reach ahead and gets
    // the character into a vehicle it has faced for `kBoardingDwell`. On foot, the enter-exit manager's
    // key (E) presses this button, so the get-in that starts the intro is a key away.
    static void probe(packages::EnterExitManager& manager);

    // Seconds of game time the character faces a found vehicle before the probe gets it in by itself:
    // time for a player who walks up to press the button or its key first.
    static constexpr double kBoardingDwell = 1.0;
};

}  // namespace limo::game

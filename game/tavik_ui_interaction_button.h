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
    // the character into a vehicle it has already found there.
    static void probe(packages::EnterExitManager& manager);
};

}  // namespace limo::game

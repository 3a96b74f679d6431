/*
 * Finds a car in front of the walking player and boards it, by button, key or patience. The
 * button's start hands two static functions to the enter-exit manager: probe looks ahead and
 * records the car in the manager's target_vehicle, and interact acts on that record. How long the
 * car has been faced, and whether the hint was put away, live in the game manager's boarding
 * state, so both survive between probes.
 */
#include "game/tavik_ui_interaction_button.h"

#include "game/game_manager.h"
#include "platform/engine/engine.h"
#include "platform/media/animator.h"
#include "platform/media/keyboard.h"
#include "platform/packages/enter_exit_manager.h"
#include "platform/packages/move_tween.h"
#include "platform/packages/vehicle_controller.h"
#include "platform/packages/walking_character.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"

namespace limo::game {

namespace {
constexpr float kProbeLength = 1.5f;
}

// The hooks are static and hold no pointer to this button, so they do not depend on its lifetime.
// Without a manager at this moment nothing is hooked, and this class does not try again.
void Tavik_UIInteractionButton::on_started() {
    if (auto* manager = packages::EnterExitManager::instance(engine())) {
        manager->set_probe_hook(&Tavik_UIInteractionButton::probe);
        manager->set_interact_hook(&Tavik_UIInteractionButton::interact);
    }
}

void Tavik_UIInteractionButton::on_pointer_click() {
    auto* manager = packages::EnterExitManager::instance(engine());
    if (manager && manager->has_record()) manager->interact();
}

void Tavik_UIInteractionButton::on_trigger_enter(physics::Collider& other) {
    if (!other.object().compare_tag("NearCar")) return;
    log("djkdhgfdjhsfgs");
    packages::MoveTween::move_to(object(),
                                 {{"x", 1.2f}, {"y", 1.2f}, {"speed", 4}, {"looptype", "pingpong"}});
}

void Tavik_UIInteractionButton::interact(packages::EnterExitManager& manager) {
    // The target is what the last probe left behind; this function does no search of its own.
    packages::VehicleController* target = manager.target_vehicle.get();
    if (manager.record && !manager.record->in_vehicle() && target) {
        // The intro belongs to boarding: a get-in refused (too soon after the last switch) starts none.
        if (manager.request_get_in(*target))
            if (GameManager* gm = GameManager::Instance(manager.engine())) gm->_startMissionDialouge();
        return;
    }
    manager.request_get_out();
}

void Tavik_UIInteractionButton::probe(packages::EnterExitManager& manager) {
    packages::WalkingCharacter* walker = manager.character();
    if (!walker) return;
    engine::Engine& world = manager.engine();
    GameManager* gm = GameManager::Instance(world);
    BoardingState* state = gm ? &gm->boarding : nullptr;
    auto* keys = world.find_service<media::Keyboard>();
    const bool key = keys && keys->went_down(manager.exit_key);
    if (manager.record->in_vehicle()) {
        manager.get_in_hint = false;
        manager.target_vehicle.reset();
        // -1 means no car is being faced. Resetting it with the target makes the wait start over
        // after the player gets out.
        if (state) state->facing_since = -1;
        // The "Get in" hint has nothing to say while the character sits in the car.
        if (state && gm->intrect && gm->intrect->active_self()) {
            gm->intrect->set_active(false);
            // Set only when the hint was really hidden here, so the step below never turns on a
            // hint that something else had switched off.
            state->hint_put_away = true;
        }
        if (key) manager.request_get_out();
        return;
    }
    if (state && state->hint_put_away && gm->intrect) {
        gm->intrect->set_active(true);
        state->hint_put_away = false;
    }
    physics::RaycastOptions options;
    // The ray starts at the walker, whose own collider could otherwise be the first thing hit.
    options.ignore = &walker->object();
    auto hit = world.service<physics::PhysicsWorld>().raycast(
        walker->probe_origin(), walker->probe_direction(), kProbeLength, options);
    if (!hit) {
        manager.get_in_hint = false;
        manager.target_vehicle.reset();
        if (state) state->facing_since = -1;
        return;
    }
    if (gm && gm->intrect)
        if (auto* hint = gm->intrect->get_component<media::Animator>()) hint->set_bool("isInteracting", true);
    if (packages::VehicleController* target = manager.target_vehicle.get()) {
        // The key presses the enter button: get in and start the intro.
        if (key) {
            manager.interact();
            return;
        }
        const double now = world.time().time;
        if (state && state->facing_since < 0) state->facing_since = now;
        // With a car found at 10.0 s, the first probe at 11.0 s or later boards it. Without a game
        // manager there is nowhere to keep the start time, so boarding is requested at once. This
        // path goes straight to the manager, not through interact, and so does not start the intro
        // here.
        if (!state || now - state->facing_since >= kBoardingDwell) manager.request_get_in(*target);
        return;
    }
    // Whatever was hit may not belong to a vehicle; the target is then empty and the clock stays
    // at -1.
    manager.target_vehicle =
        engine::GameObject::weak(packages::EnterExitManager::vehicle_of(hit->collider->object()));
    if (state) state->facing_since = manager.target_vehicle ? world.time().time : -1;
    // A key pressed in the very probe that finds the car counts too, instead of being lost until
    // the next press.
    if (key && manager.target_vehicle) manager.interact();
}

}  // namespace limo::game

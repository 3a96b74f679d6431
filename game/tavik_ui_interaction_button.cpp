/*
 * Links the on-foot button to the enter-exit manager through two static hooks, which work on the
 * manager they are handed. The probe looks ahead of the character and stores the vehicle it finds
 * in the manager's target_vehicle; interact() reads that target to choose between getting in and
 * getting out. A click goes through the manager and does nothing while it has no record.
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

void Tavik_UIInteractionButton::on_started() {
    if (auto* manager = packages::EnterExitManager::instance(engine())) {
        // The hooks are static functions, so the manager holds no pointer to this button through
        // them.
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
    // In a vehicle there is nothing to look for: hint and target are cleared, so an old target
    // cannot be boarded again right after getting out, and the exit key is read instead.
    if (manager.record->in_vehicle()) {
        manager.get_in_hint = false;
        manager.target_vehicle.reset();
        auto* keys = manager.engine().find_service<media::Keyboard>();
        if (keys && keys->went_down(manager.exit_key)) manager.request_get_out();
        return;
    }
    physics::RaycastOptions options;
    // The ray starts at the character, whose own collider could otherwise be the first thing hit.
    options.ignore = &walker->object();
    auto hit = manager.engine().service<physics::PhysicsWorld>().raycast(
        walker->probe_origin(), walker->probe_direction(), kProbeLength, options);
    // Nothing within reach drops the stored target, so a later press cannot board a vehicle the
    // character has walked away from.
    if (!hit) {
        manager.get_in_hint = false;
        manager.target_vehicle.reset();
        return;
    }
    if (GameManager* gm = GameManager::Instance(manager.engine()); gm && gm->intrect)
        if (auto* hint = gm->intrect->get_component<media::Animator>()) hint->set_bool("isInteracting", true);
    // Getting in takes two probes that hit: the first finds no target and stores the vehicle
    // below, the next one asks to board it.
    if (packages::VehicleController* target = manager.target_vehicle.get()) {
        manager.request_get_in(*target);
        return;
    }
    manager.target_vehicle =
        engine::GameObject::weak(packages::EnterExitManager::vehicle_of(hit->collider->object()));
}

}  // namespace limo::game

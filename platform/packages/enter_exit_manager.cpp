/*
 * Moves the player between walking and driving by switching which of the two has its object,
 * camera and control active. Each frame tick grows the switch timer and then probes, which leaves
 * a target vehicle for the interact button and can itself request a switch when the exit key goes
 * down. Both routes end in the same two request methods, which check everything before they change
 * anything. Until a character is registered, both refuse.
 */
#include "platform/packages/enter_exit_manager.h"

#include "platform/engine/engine.h"
#include "platform/media/game_events.h"
#include "platform/packages/on_foot_control_canvas.h"
#include "platform/packages/vehicle_controller.h"
#include "platform/packages/vehicle_scene_manager.h"
#include "platform/packages/walking_character.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"

namespace limo::packages {

EnterExitManager* EnterExitManager::instance(engine::Engine& engine) {
    return engine.find_first<EnterExitManager>();
}

// Replaces the whole record, so registering again also forgets any vehicle the earlier record
// held.
void EnterExitManager::register_character(WalkingCharacter& walker) {
    record = CharacterRecord{engine::GameObject::weak(&walker), {}};
}

WalkingCharacter* EnterExitManager::character() const {
    return record ? record->character.get() : nullptr;
}

VehicleController* EnterExitManager::current_vehicle() const {
    return record ? record->vehicle.get() : nullptr;
}

bool EnterExitManager::request_get_in(VehicleController& vehicle) {
    WalkingCharacter* walker = character();
    // The walker test comes first because a null walker covers the case of no record, which
    // `record->` needs. The timer starts at 0, so even the first switch waits for the interval.
    if (!walker || record->in_vehicle() || switch_timer < switch_interval) return false;
    if (auto* canvas = engine().find_first<OnFootControlCanvas>()) {
        // Kept so that getting out shows this same canvas again.
        on_foot_canvas_ = canvas->object().handle();
        canvas->object().set_active(false);
    }
    if (walker->camera) walker->camera->set_active(false);
    walker->object().set_active(false);
    vehicle.can_control = true;
    if (vehicle.camera) vehicle.camera->set_active(true);
    if (auto* manager = VehicleSceneManager::find(engine())) manager->register_player_vehicle(&vehicle);
    record->vehicle = engine::GameObject::weak(&vehicle);
    target_vehicle.reset();
    get_in_hint = false;
    switch_timer = 0;
    media::publish(engine(), media::GameEvent::DoorClosed);
    return true;
}

bool EnterExitManager::request_get_out() {
    WalkingCharacter* walker = character();
    VehicleController* vehicle = current_vehicle();
    if (!walker || !vehicle || switch_timer < switch_interval) return false;
    vehicle->can_control = false;
    if (vehicle->camera) vehicle->camera->set_active(false);
    const engine::GameObject& car = vehicle->object();
    // The offset turns with the car: for a car facing backwards (half a turn), -1.6, 0, 0.4
    // becomes 1.6, 0, -0.4. The walker is moved before it is activated, so it never appears where
    // it got in.
    walker->object().set_position_and_rotation(car.position() + car.rotation().rotate(exit_offset),
                                               car.rotation());
    walker->object().set_active(true);
    if (walker->camera) walker->camera->set_active(true);
    if (auto* canvas = on_foot_canvas_.get()) canvas->set_active(true);
    record->vehicle.reset();
    switch_timer = 0;
    media::publish(engine(), media::GameEvent::DoorOpened);
    return true;
}

void EnterExitManager::on_frame() {
    // With frames of 0.25 s and an interval of 1.0, the fourth frame after a switch allows the
    // next one.
    switch_timer += engine().time().delta;
    // HOOK POINT 1: the game's forward probe replaces the default one.
    if (probe_hook_)
        probe_hook_(*this);
    else
        default_probe();
}

void EnterExitManager::interact() {
    // HOOK POINT 2: the game's interact operation replaces the default one.
    if (interact_hook_)
        interact_hook_(*this);
    else
        default_interact();
}

void EnterExitManager::default_interact() {
    VehicleController* target = target_vehicle.get();
    if (record && !record->in_vehicle() && target)
        request_get_in(*target);
    else
        request_get_out();
}

void EnterExitManager::default_probe() {
    WalkingCharacter* walker = character();
    if (!walker) return;
    auto* keys = engine().find_service<media::Keyboard>();
    const bool key = keys && keys->went_down(exit_key);
    if (record->in_vehicle()) {
        get_in_hint = false;
        target_vehicle.reset();
        if (key) request_get_out();
        return;
    }
    physics::RaycastOptions options;
    options.ignore = &walker->object();
    auto hit = engine().service<physics::PhysicsWorld>().raycast(
        walker->probe_origin(), walker->probe_direction(), probe_length, options);
    VehicleController* found = hit ? vehicle_of(hit->collider->object()) : nullptr;
    // A miss overwrites the previous target, so interact can't use a vehicle no longer ahead.
    // Target and hint are set before the request, which clears both on success.
    target_vehicle = engine::GameObject::weak(found);
    get_in_hint = found != nullptr;
    if (found && key) request_get_in(*found);
}

VehicleController* EnterExitManager::vehicle_of(engine::GameObject& object) {
    return object.get_component_in_parent<VehicleController>();
}

}  // namespace limo::packages

/*
 * Spins the marker's parts each frame and moves it along the route the manager has chosen. The
 * route is collected once, on start, and spawncounter indexes the next point to jump to.
 */
#include "game/checkpoint_guide.h"

#include <functional>
#include <string>

#include "frontend/progress.h"
#include "game/game_manager.h"
#include "game/levels.h"
#include "platform/engine/engine.h"
#include "platform/physics/collider.h"

namespace limo::game {

namespace {

constexpr float kInnerSpinDegrees = 30.0f;
constexpr float kOuterSpinDegrees = -60.0f;

void spin(engine::GameObject& part, float degrees) {
    part.set_local_rotation(part.local_rotation() * engine::Quat::yaw(degrees));
}

}  // namespace

void CHECKPOINT::on_started() {
    trigger_Spawnpoint.clear();
    // Takes a parent before its children, and an inactive place drops its whole subtree. With an
    // active route group, index 0 is the group itself and index 1 its first active child.
    std::function<void(engine::GameObject&)> collect = [&](engine::GameObject& place) {
        if (!place.active_in_hierarchy()) return;
        trigger_Spawnpoint.push_back(&place);
        for (engine::GameObject* child : place.children()) collect(*child);
    };
    collect(*GameManager::Instance(engine())->triggers_Spawnlocation);
}

void CHECKPOINT::on_frame() {
    float dt = static_cast<float>(engine().time().delta);
    // At 0.02 s a frame, the first two children turn 0.6 degrees and the next two -1.2.
    for (std::size_t i = 0; i < object().child_count() && i < 4; ++i)
        spin(object().child(i), (i < 2 ? kInnerSpinDegrees : kOuterSpinDegrees) * dt);
}

void CHECKPOINT::on_trigger_enter(physics::Collider& other) {
    int points = static_cast<int>(trigger_Spawnpoint.size());
    if (other.object().compare_tag("Player") && spawncounter < points) {
        engine::GameObject& next = *trigger_Spawnpoint[static_cast<std::size_t>(spawncounter)];
        object().set_position_and_rotation(next.position(), next.rotation());
        log("spawncounter :" + std::to_string(spawncounter));
    }
    int reached = spawncounter++;
    // With five points, counter values 2, 3 and 4 can jump and 5 destroys the marker.
    if (reached == points) {
        log("Destroy");
        engine().destroy(object());
    }
    // It stays hidden until a mission script shows it again.
    const StoredLevel* level = level_row(frontend::Progress(engine().prefs()).stored_level());
    // Compared after the increment: a value of 4 hides the marker when the counter goes from 3 to
    // 4, and 0 means no hiding.
    if (level && level->guide_hides_at != 0 && spawncounter == level->guide_hides_at) {
        object().set_active(false);
        log("false");
    }
}

}  // namespace limo::game

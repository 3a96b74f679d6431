#pragma once

#include <optional>
#include <vector>

#include "platform/engine/math.h"
#include "platform/render/mesh_hint.h"
#include "platform/ui/types.h"

namespace limo::engine {
class Engine;
}

namespace limo::render {

// One shape to draw, in world space.
struct DrawItem {
    Shape shape = Shape::Box;
    engine::Vec3 position;
    engine::Quat rotation;
    engine::Vec3 size{1, 1, 1};  // full extents (see MeshHint)
    ui::Color color;
    bool translucent = false;
};

// What the chase camera follows.
struct FollowTarget {
    engine::Vec3 position;
    engine::Quat rotation;
    bool vehicle = true;
    float speed = 0;  // the car's speed, units per second (0 on foot)
};

// What the 3D view shows this frame, read from the engine's active objects and nothing else.
struct SceneSnapshot {
    std::vector<DrawItem> items;
    std::optional<FollowTarget> target;
};

// Collects the shapes of the render hints and (once physics is built in) of the colliders, and the
// player's car or walking character as the camera's target.
SceneSnapshot take_scene_snapshot(engine::Engine& engine);

}  // namespace limo::render

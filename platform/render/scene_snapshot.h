#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/math.h"
#include "platform/render/mesh_hint.h"
#include "platform/scenery/render_proxy.h"
#include "platform/scenery/scenery.h"

namespace limo::engine {
class Engine;
class GameObject;
}  // namespace limo::engine

namespace limo::render {

using scenery::DrawItem;
using scenery::ModelPose;
using scenery::RenderProxy;
using scenery::Scenery;

// What the chase camera follows.
struct FollowTarget {
    engine::Vec3 position;
    engine::Quat rotation;
    bool vehicle = true;
    float speed = 0;                             // the car's speed, units per second (0 on foot)
    const engine::GameObject* object = nullptr;  // not in the camera's way itself
    bool driven = false;                         // a car the player drives (not a camera mark)
};

// What one snapshot hands to the next: how far the wheels of each rolling proxy have turned, where each
// person was and how far through its stride it is.
struct SnapshotMemory {
    std::unordered_map<const void*, float> wheel_turn;  // radians, by proxy
    struct Stride {
        engine::Vec3 last;
        float phase = 0, amount = 0;
    };
    std::unordered_map<const void*, Stride> strides;  // by proxy
    double time = 0;                                  // game time of the last snapshot
};

// What the 3D view shows this frame, read from the engine's active objects and nothing else.
struct SceneSnapshot {
    std::vector<DrawItem> items;
    std::optional<FollowTarget> target;
    // Changes whenever anything drawn moves, turns, changes size, colour or pose, appears or goes.
    std::uint64_t signature() const;
};

// Collects what the render proxies say (those that roll, then the people), the shapes of the render hints
// and of the colliders, and the proxy that asks to be followed (else the camera mark) as the camera's
// target, then the shapes of every scenery, leaving out the unturned solid boxes that lie wholly inside
// one of the scenery's boxes. With `memory` the proxies' wheels turn with the distance they rolled between
// snapshots and the people stride with the ground they covered.
SceneSnapshot take_scene_snapshot(engine::Engine& engine, SnapshotMemory* memory = nullptr);

}  // namespace limo::render

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/math.h"
#include "platform/render/mesh_hint.h"
#include "platform/scenery/scenery.h"
#include "platform/ui/types.h"

namespace limo::engine {
class Engine;
class GameObject;
}  // namespace limo::engine

namespace limo::render {

using scenery::DrawItem;
using scenery::ModelPose;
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

// Colours of the player's car, so a picture can be searched for it.
inline constexpr ui::Color kCarBodyColor{0.62f, 0.06f, 0.10f, 1};
inline constexpr ui::Color kCarGlassColor{0.12f, 0.16f, 0.22f, 1};
inline constexpr ui::Color kTyreColor{0.08f, 0.08f, 0.08f, 1};
inline constexpr ui::Color kPersonColor{0.22f, 0.36f, 0.85f, 1};

// What one snapshot hands to the next: how far each car's wheels have turned, where each walker was and
// how far through its stride it is.
struct SnapshotMemory {
    std::unordered_map<const void*, float> wheel_turn;  // radians, by car
    struct Stride {
        engine::Vec3 last;
        float phase = 0, amount = 0;
    };
    std::unordered_map<const void*, Stride> strides;  // by walker
    double time = 0;                                  // game time of the last snapshot
};

// What the 3D view shows this frame, read from the engine's active objects and nothing else.
struct SceneSnapshot {
    std::vector<DrawItem> items;
    std::optional<FollowTarget> target;
    // Changes whenever anything drawn moves, turns, changes size, colour or pose, appears or goes.
    std::uint64_t signature() const;
};

// Collects the shapes of the render hints and of the colliders, the cars with their body and four wheels,
// the walkers as figures, and the player's car or walking character as the camera's target, then the
// shapes of every scenery, leaving out the unturned solid boxes that lie wholly inside one of the scenery's
// boxes. With `memory` the wheels turn with the distance driven between snapshots.
SceneSnapshot take_scene_snapshot(engine::Engine& engine, SnapshotMemory* memory = nullptr);

}  // namespace limo::render

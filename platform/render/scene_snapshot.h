#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/math.h"
#include "platform/render/mesh_hint.h"
#include "platform/ui/types.h"

namespace limo::engine {
class Engine;
class GameObject;
}  // namespace limo::engine

namespace limo::render {

// How the moving parts of a model stand this frame.
struct ModelPose {
    float wheel_turn = 0;   // radians the wheels have rolled
    float steer = 0;        // degrees the front wheels point right
    float walk_phase = 0;   // radians through a stride
    float walk_amount = 0;  // 0 standing .. 1 a full stride
    float glow = 1;         // how bright the tail lights (and other glowing parts) shine
};

// One thing to draw, in world space: a shape, or a model with a shape to fall back on.
struct DrawItem {
    Shape shape = Shape::Box;
    engine::Vec3 position;
    engine::Quat rotation;
    engine::Vec3 size{1, 1, 1};  // full extents (see MeshHint)
    ui::Color color;
    bool translucent = false;
    bool casts_shadow = true;
    bool visible = true;  // false: only its shadow shows

    // A texture (`assets/textures/<texture>`) laid over the shape in world space, one repeat every
    // `texture_size` metres from `texture_origin`; turned, its v axis runs along x instead of z.
    std::string texture;
    float texture_size = 4;
    engine::Vec3 texture_origin;
    bool texture_turned = false;

    // Drawn from `assets/models/<model>.glb` when it loads (only its node `node` and what hangs from it,
    // when named), placed by the model transform; else the shape above, or the `fallback` shapes.
    std::string model, node;
    engine::Vec3 model_position;
    engine::Quat model_rotation;
    engine::Vec3 model_scale{1, 1, 1};
    ModelPose pose;
    std::vector<DrawItem> fallback;
};

// What the chase camera follows.
struct FollowTarget {
    engine::Vec3 position;
    engine::Quat rotation;
    bool vehicle = true;
    float speed = 0;                             // the car's speed, units per second (0 on foot)
    const engine::GameObject* object = nullptr;  // not in the camera's way itself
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
};

// Collects the shapes of the render hints and of the colliders, the cars with their body and four wheels,
// the walkers as figures, and the player's car or walking character as the camera's target, then the
// shapes of every scenery, leaving out the unturned solid boxes that lie wholly inside one of the scenery's
// boxes. With `memory` the wheels turn with the distance driven between snapshots.
SceneSnapshot take_scene_snapshot(engine::Engine& engine, SnapshotMemory* memory = nullptr);

}  // namespace limo::render

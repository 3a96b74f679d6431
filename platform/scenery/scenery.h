#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/ui/types.h"

namespace limo::scenery {

enum class Shape { Box, Sphere, Capsule, Cylinder };

// How the moving parts of a model stand this frame.
struct ModelPose {
    float wheel_turn = 0;   // radians the wheels have rolled
    float steer = 0;        // degrees the front wheels point right
    float walk_phase = 0;   // radians through a stride
    float walk_amount = 0;  // 0 standing .. 1 a full stride
    float glow = 1;         // how bright the tail lights (and other glowing parts) shine
    float door_left = 0;    // how far the rear doors stand open: 0 shut .. 1 wide open
    float door_right = 0;
};

// One thing to draw, in world space: a shape, or a model with a shape to fall back on.
struct DrawItem {
    Shape shape = Shape::Box;
    engine::Vec3 position;
    engine::Quat rotation;
    engine::Vec3 size{1, 1, 1};  // full extents (a sphere uses x as its diameter, a capsule x and y, a
                                 // cylinder stands along y with x as its diameter)
    ui::Color color;
    bool translucent = false;
    bool casts_shadow = true;
    bool visible = true;  // false: only its shadow shows
    bool still = false;   // never moves (the scenery's own), so its shadow can be kept from frame to frame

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

// Still shapes a scene builder hands the window as they are (a city's ground, roads and buildings), in
// world space whatever the object's place. The window draws the shapes of every active, enabled scenery
// and leaves out the colliders that lie wholly inside one of its unturned solid boxes: the scenery draws
// over them, so they would only cost pixels. Headless runs ignore it.
class Scenery : public engine::Component {
  public:
    Scenery() = default;
    explicit Scenery(std::vector<DrawItem> shapes) : items(std::move(shapes)) {}

    std::vector<DrawItem> items;
};

// On the object of a body whose solid colliders show nothing of their own (the kerbs' raised edges, which
// the scenery draws as kerb stones): the window leaves them out.
class Unseen : public engine::Component {};

}  // namespace limo::scenery

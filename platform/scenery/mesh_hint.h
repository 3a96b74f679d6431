#pragma once

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/scenery/scenery.h"
#include "platform/ui/types.h"

namespace limo::scenery {

// How to draw an object that has no collider to draw it from (or that wants its own colour). Scene
// builders may add it; the window draws it, headless runs ignore it. When an object carries a hint, its
// colliders are not drawn.
class MeshHint : public engine::Component {
  public:
    MeshHint() = default;
    MeshHint(Shape s, engine::Vec3 extents, ui::Color c, bool see_through = false)
        : shape(s), size(extents), color(c), translucent(see_through) {}

    Shape shape = Shape::Box;
    // Full extents along the object's axes (a sphere uses x as its diameter; a capsule x as its diameter
    // and y as its height; a cylinder stands along y with x as its diameter), scaled by the object's scale.
    engine::Vec3 size{1, 1, 1};
    ui::Color color{0.8f, 0.8f, 0.8f, 1};
    // Offset from the object's origin, in the object's local space.
    engine::Vec3 offset;
    // Drawn blended after the solid shapes (markers, zones).
    bool translucent = false;
    // Drawn from this model (`assets/models/<model>.glb`) at the object's origin, scaled by `model_scale`
    // (and the object's scale), when it loads; the shape above is what shows when it does not.
    std::string model;
    engine::Vec3 model_scale{1, 1, 1};
    // Laid over the shape in world space from its lowest corner, one repeat every `texture_size` metres.
    std::string texture;
    float texture_size = 4;
    // Glows brighter and dimmer in turn, as a marker the player should notice.
    bool pulse = false;
};

}  // namespace limo::scenery

#pragma once

#include <utility>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/ui/types.h"

namespace limo::scenery {

enum class Shape { Box, Sphere, Capsule, Cylinder };

// One shape to draw, in world space.
struct DrawItem {
    Shape shape = Shape::Box;
    engine::Vec3 position;
    engine::Quat rotation;
    engine::Vec3 size{1, 1, 1};  // full extents (a sphere uses x as its diameter, a capsule x and y, a
                                 // cylinder stands along y with x as its diameter)
    ui::Color color;
    bool translucent = false;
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

}  // namespace limo::scenery

#pragma once

#include <utility>
#include <vector>

#include "platform/engine/component.h"
#include "platform/render/scene_snapshot.h"

namespace limo::render {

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

}  // namespace limo::render

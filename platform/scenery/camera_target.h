#pragma once

#include "platform/engine/component.h"

namespace limo::scenery {

// Marks the object the chase camera follows when the scene has no player's car or walking character
// (small scenes, tests). The player's car and walker win when present.
class CameraTarget : public engine::Component {
  public:
    // Whether to follow at a car's distance (true) or a walker's.
    bool vehicle = true;
};

}  // namespace limo::scenery

#pragma once

#include <glm/glm.hpp>

#include "platform/engine/math.h"
#include "platform/render/chase_camera.h"

namespace limo::render {

struct SceneLook;

// The sun's square moves in steps of this many texels (about 8 m), so its still shadows are redrawn seldom.
inline constexpr float kShadowStepTexels = 88;
// What moves casts its shadow this far round what the camera follows.
inline constexpr float kMovingShadowReach = 16;
// The still square's middle lies this part of its reach ahead of what the camera looks at: the road ahead
// matters more than what is behind the car.
inline constexpr float kShadowAhead = 0.45f;
// Metres the sun's view reaches towards and away from the sun round a square's middle: more than the
// tallest building and the deepest drop of any map, wherever the depth step below leaves the middle.
inline constexpr float kSunDepthHalfRange = 250;
// The still square's depth moves in steps of this many metres. The ground a square covers spans about a
// hundred metres of depth whatever the step, so a long step costs only margin; a short one would draw the
// still shadows again each time the car drove a few metres towards or away from the sun.
inline constexpr float kSunDepthStep = 64;

// The sun's view for one frame, worked out from the camera alone: the still map's square round the ground
// ahead of the camera, snapped to whole steps so the still shadows stand still while the camera moves, and
// the small square round what the camera follows, where what moves casts its shadow.
struct SunFrame {
    glm::mat4 light_view{1};   // looking along the sunlight
    glm::vec3 centre{0};       // the still square's snapped middle, in the sun's view
    glm::vec3 followed{0};     // what the camera follows, in the sun's view
    glm::mat4 light_proj{1};   // the still square, as the view's shadow look-ups see it
    glm::mat4 moving_proj{1};  // the square round what the camera follows
    float reach = 0;           // half the still square's side, metres
    float per_metre = 0;       // the map's texels per metre (the same everywhere: the view is orthographic)
};

SunFrame sun_frame(const CameraPose& camera, engine::Vec3 followed, const SceneLook& look, int map_size);

}  // namespace limo::render

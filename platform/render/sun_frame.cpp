/*
 * Works out the sun's two orthographic squares in one shared light view. Only the larger is
 * snapped, so its matrix repeats exactly between steps and ShadowPass can keep its still map.
 */
#include "platform/render/sun_frame.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/frame_data.h"

namespace limo::render {

namespace {

glm::vec3 world_point(engine::Vec3 v) {
    return {v.x, v.y, v.z};
}

// The view looks down -z, so depths are negated: a middle at z = -64 gives planes at -186 and 314.
glm::mat4 sun_square(glm::vec3 middle, float half, const glm::mat4& light_view) {
    return glm::ortho(middle.x - half, middle.x + half, middle.y - half, middle.y + half,
                      -middle.z - kSunDepthHalfRange, -middle.z + kSunDepthHalfRange) *
           light_view;
}

}  // namespace

SunFrame sun_frame(const CameraPose& camera, engine::Vec3 followed, const SceneLook& look, int map_size) {
    SunFrame f;
    const glm::vec3 light = glm::normalize(world_point(look.light_direction));
    glm::vec3 ahead = world_point(camera.look_at) - world_point(camera.eye);
    ahead.y = 0;
    f.reach = look.shadow_reach;
    // Looking straight down leaves no level direction, and normalizing zero would give NaN.
    const glm::vec3 middle =
        world_point(camera.look_at) +
        (glm::length(ahead) > 1e-3f ? glm::normalize(ahead) : glm::vec3(0)) * f.reach * kShadowAhead;
    const glm::vec3 up = std::abs(light.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    // The eye stays at the origin, so the snapping grid shifts only when the light turns.
    f.light_view = glm::lookAt(glm::vec3(0), light, up);
    glm::vec3 c = glm::vec3(f.light_view * glm::vec4(middle, 1));
    const float texel = 2 * f.reach / static_cast<float>(map_size);
    // With reach 96 and 2048 texels a step is 8.25 m: x = 20 snaps to 16.5, -1 to -8.25.
    const float step = texel * kShadowStepTexels;
    c.x = std::floor(c.x / step) * step;
    c.y = std::floor(c.y / step) * step;
    c.z = std::floor(c.z / kSunDepthStep) * kSunDepthStep;
    f.centre = c;
    f.light_proj = sun_square(c, f.reach, f.light_view);
    f.followed = glm::vec3(f.light_view * glm::vec4(world_point(followed), 1));
    f.moving_proj = sun_square(f.followed, kMovingShadowReach, f.light_view);
    f.per_metre = static_cast<float>(map_size) / (2 * f.reach);
    return f;
}

}  // namespace limo::render

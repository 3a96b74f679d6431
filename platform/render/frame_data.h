#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/math.h"
#include "platform/render/chase_camera.h"
#include "platform/render/model.h"
#include "platform/render/scene_snapshot.h"
#include "platform/render/sun_frame.h"
#include "platform/ui/types.h"

namespace limo::render {

// How the world is lit and how far one sees. Colours as they look on screen.
struct SceneLook {
    ui::Color sky{0.55f, 0.74f, 0.93f, 1};     // the horizon, and the fog that fades into it
    ui::Color zenith{0.24f, 0.45f, 0.80f, 1};  // the sky overhead
    ui::Color sun{1.0f, 0.95f, 0.85f, 1};
    engine::Vec3 light_direction{-0.45f, -0.8f, -0.35f};  // where the sunlight travels
    float ambient = 0.35f;
    float fog_start = 80;
    float fog_end = 350;
    float field_of_view = 60;    // vertical, degrees
    float shadow_reach = 70;     // metres around what the camera looks at that the sun's shadows cover
    float resolution_scale = 1;  // the 3D view is drawn at this part of the window's size, then stretched
    // A colour laid over the whole view as its pixels are shaded, as a quad of the UI over the whole window
    // would be laid over it afterwards (alpha 0: none): the same picture without a pass over every pixel.
    ui::Color veil{0, 0, 0, 0};
};

// A colour seen through the veil.
ui::Color veiled(ui::Color c, ui::Color veil);

// Where a point of the world lands in a picture of that size: pixels from the top left, or nothing
// when it lies behind the camera.
std::optional<engine::Vec3> project_to_screen(const CameraPose& camera, const SceneLook& look, int width,
                                              int height, engine::Vec3 world);

// The shapes every plain item is drawn with: a cube, a sphere and a closed cylinder of size 1, and the open
// tube between a capsule's two balls.
enum class ShapeMesh : std::uint8_t { Cube, Sphere, Cylinder, Tube };

// Where a frame's models and textures come from, by name: the model library on the GPU, or a table.
class FrameAssets {
  public:
    virtual ~FrameAssets() = default;
    virtual const Model* model(const std::string& name) = 0;
    virtual const Model* far_version(const std::string& name) = 0;
    virtual std::uint32_t texture(const std::string& file) = 0;  // 0: none
};

// One instance as the GPU reads it.
struct Instance {
    glm::mat4 model{1};
    glm::vec4 colour{1};  // linear tint (rgb) and opacity
    glm::vec4 uv{0};      // world-space texture: origin u, origin v, metres a repeat (0: mesh uv), turned
    glm::vec4 extra{0};   // glow; the rest unused
    // How the instance turns normals (the inverse transpose of its model matrix), columns; filled for what
    // the view sees, so no vertex inverts a matrix.
    glm::vec4 normal[3]{};
};

// What a batch draws: a model's primitive, or a plain shape with its texture (0: none). Items that share
// one are drawn together, instanced.
struct BatchSource {
    const Model::Primitive* primitive = nullptr;  // null: a plain shape
    ShapeMesh shape = ShapeMesh::Cube;
    std::uint32_t texture = 0;
    bool blend = false;
    bool casts_shadow = true;
};
// The one key batches are found by: equal exactly for equal sources.
std::uint64_t batch_key(const BatchSource& source);

// A run of the frame's instance buffer.
struct InstanceRange {
    std::size_t first = 0, count = 0;
};

// One draw per pass: a primitive of a model or a shape's mesh, with its material, and every instance of it.
struct Batch {
    BatchSource source;
    const Model::Material* material = nullptr;  // null: a plain shape
    std::uint32_t texture = 0;                  // the one to bind (0: the white texel)
    float nearest = 1e30f;                      // the least distance of an instance from the eye
    // Still shadow casters, moving ones, and what the view sees.
    InstanceRange still, moving, view;
};

// The picture the view is drawn into: the window's own, or one off screen (at the view's scale, with a
// border) that is then stretched over the window.
struct ViewFrame {
    int window_width = 0, window_height = 0;
    int width = 0, height = 0;  // the picture drawn, its border included
    bool off_screen = false;
    glm::mat4 view_proj{1};
    glm::vec3 eye{0};
};

// The texels (x0, y0, x1, y1) of the sun's map a pass draws in; empty when x1 <= x0 or y1 <= y0.
using TexelRect = std::array<int, 4>;

// Everything a frame draws, worked out before the first GL call: the view and the sun's squares, what
// each sees, and the batches with their instances in the order the buffer holds them.
struct FrameData {
    ViewFrame view;
    SunFrame sun;
    std::vector<Batch> batches;
    std::vector<Instance> instances;
    // Batches drawn solid, near first (what they hide fails the depth test before it is shaded), and
    // blended, far first.
    std::vector<std::size_t> solid, blended;
    // Where in the sun's map what moves is drawn this frame.
    TexelRect moving_region{};
    // What the still shadow map shows, exactly: each batch's source and count and where each of its still
    // instances stands. Equal keys, equal maps.
    std::vector<std::uint64_t> still_key;
};

// The size of the picture the view is drawn into, and whether the window's own picture has a depth buffer.
struct ViewTarget {
    int width = 0, height = 0;
    bool has_depth = true;
};

// The view's picture for a window of that size: off screen when the scale is below 1 or the window has no
// depth, with the projection widened over its border.
ViewFrame view_frame(const CameraPose& camera, const SceneLook& look, ViewTarget target);

// The frame's data for `scene` seen from `camera`, its sun's map `map_size` texels a side. A pure function
// of its arguments (the assets answer the same for the same name).
FrameData plan_frame(const SceneSnapshot& scene, const CameraPose& camera, const SceneLook& look,
                     ViewTarget target, int map_size, FrameAssets& assets);

// The view off screen has a border this many texels wide, drawn as the view goes on past its edges. Mesa's
// software renderer stretches a texture row by row quickly only where no filtered read falls outside the
// texture; with the border none does, so the window's edges cost no more than the rest of it.
inline constexpr int kOffscreenBorder = 1;
// The roughness under which a material shines.
inline constexpr float kSmoothBelow = 0.75f;
// The roughness a plain shape is drawn with.
inline constexpr float kPlainRoughness = 0.9f;

float linear(float srgb);
glm::vec3 linear(ui::Color c);

}  // namespace limo::render

#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/engine/math.h"
#include "platform/render/chase_camera.h"
#include "platform/render/model.h"
#include "platform/render/scene_snapshot.h"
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
};

// Where a point of the world lands in a picture of that size: pixels from the top left, or nothing
// when it lies behind the camera.
std::optional<engine::Vec3> project_to_screen(const CameraPose& camera, const SceneLook& look, int width,
                                              int height, engine::Vec3 world);

// Draws a scene snapshot with OpenGL 3.3 core: models from the asset folder (falling back on the plain
// shapes), textured shapes, a sun with a shadow map, sky and ground light, a sky gradient with the sun's
// disc, distance fog into the sky, output in sRGB. Repeated models are drawn instanced, one draw per
// primitive; what lies outside the view is left out. Needs a current GL context for its whole life.
class GlSceneRenderer {
  public:
    GlSceneRenderer(std::filesystem::path asset_dir, ModelLibrary::Log log);
    ~GlSceneRenderer();
    GlSceneRenderer(const GlSceneRenderer&) = delete;
    GlSceneRenderer& operator=(const GlSceneRenderer&) = delete;

    // Clears to the sky and draws every item seen from `camera` into a viewport of that size.
    void draw(const SceneSnapshot& scene, const CameraPose& camera, int width, int height,
              const SceneLook& look);
    ModelLibrary& library() { return library_; }
    // Draw calls of the last picture (both passes).
    int draw_calls() const { return draw_calls_; }

  private:
    struct Mesh {
        std::uint32_t vao = 0, vbo = 0, ebo = 0;
        int index_count = 0;
    };
    struct Instance {
        glm::mat4 model;
        glm::vec4 colour;  // linear tint (rgb) and opacity
        glm::vec4 uv;      // world-space texture: origin u, origin v, metres a repeat (0: mesh uv), turned
        glm::vec4 extra;   // glow; the rest unused
        // How the instance turns normals (the inverse transpose of its model matrix), columns; filled for
        // what the view sees as the frame's buffer is made, so no vertex inverts a matrix.
        glm::vec4 normal[3]{};
    };
    // Which shadow pass an instance takes part in.
    enum class ShadowKind : std::uint8_t { None, Moving, Still };
    // An instance as collected: what goes up to the GPU, and which passes draw it.
    struct Placed {
        Instance gpu;
        ShadowKind shadow = ShadowKind::None;
        bool seen = false;  // the view sees it
    };
    // One draw: a primitive of a model or a shape's mesh, with its material, and every instance of it.
    struct Batch {
        std::uint32_t vao = 0;
        int index_count = 0;
        const Model::Material* material = nullptr;  // null: a plain shape
        std::uint32_t texture = 0;
        bool blend = false;
        bool shadow = true;
        float nearest = 1e30f;
        std::vector<Placed> instances;
        // Ranges in the frame's instance buffer: still shadow casters, moving ones, and what the view sees.
        std::size_t still_first = 0, still_count = 0, shadow_first = 0, shadow_count = 0, view_first = 0,
                    view_count = 0;
    };

    void collect(const SceneSnapshot& scene, const glm::vec3& eye, const glm::mat4& view_proj,
                 const glm::mat4& light_proj, const glm::mat4& moving_proj, float sun_texels_per_metre);
    void add_shape(const DrawItem& item, float distance, bool seen, bool shadow_seen,
                   float opacity_scale = 1);
    void add_model(const DrawItem& item, const Model& model, float distance, bool seen, bool shadow_seen);
    Batch& batch_for(std::uint64_t key);
    enum class Pass { StillShadow, MovingShadow, View };
    void draw_batches(Pass pass, bool blended);
    void upload_instances();
    void bind_instances(const Batch& batch, std::size_t first);
    void draw_sky(const glm::mat4& view_proj, const glm::vec3& eye, const SceneLook& look);
    // Whether the framebuffer drawn into (0, the window's) has a depth buffer.
    static bool has_depth(int framebuffer);
    // The off-screen picture of that size (made or remade on demand).
    std::uint32_t offscreen(int width, int height);

    ModelLibrary library_;
    // The lit surface, twice: for rough materials, and for smooth ones (paint, glass, chrome), which add a
    // highlight and the mirrored sky. A software renderer runs every line of a shader for every pixel,
    // whatever its branches say, so rough surfaces get a program without those lines.
    // Each program's uniforms are looked up once, when it is linked.
    struct SurfaceProgram {
        std::uint32_t id = 0;
        int base = -1, emissive = -1, metal_rough = -1;  // per material
        int view_proj = -1, light_proj = -1, sun_dir = -1, sun = -1, zenith = -1, horizon = -1, ground = -1,
            eye = -1, fog = -1, ambient = -1;  // per frame
    };
    SurfaceProgram rough_, smooth_;
    const SurfaceProgram* current_ = nullptr;  // the one in use while batches are drawn
    struct SkyProgram {
        std::uint32_t id = 0;
        int inverse_view_proj = -1, eye = -1, sun_dir = -1, sun = -1, zenith = -1, horizon = -1, ground = -1;
    };
    SkyProgram sky_;
    std::uint32_t shadow_program_ = 0, stretch_program_ = 0;
    int shadow_light_proj_ = -1, stretch_inner_ = -1;
    std::uint32_t instance_vbo_ = 0;
    std::uint32_t shadow_fbo_ = 0, shadow_map_ = 0, white_ = 0, sky_vao_ = 0;
    int shadow_size_ = 1536;
    std::uint32_t offscreen_fbo_ = 0, offscreen_colour_ = 0, offscreen_depth_ = 0;
    int offscreen_width_ = 0, offscreen_height_ = 0;
    Mesh cube_, sphere_, cylinder_, closed_cylinder_;
    std::unordered_map<std::uint64_t, std::size_t> batch_index_;
    std::vector<Batch> batches_;
    std::vector<Instance> frame_instances_;
    ShadowKind shadow_kind_ = ShadowKind::Moving;  // the shadow pass of the item collect has in hand
    // The map the view reads: the still one with what moves drawn in, and where in it (texels x0, y0, x1,
    // y1) what moved was drawn last.
    std::uint32_t sun_fbo_ = 0, sun_map_ = 0;
    std::array<int, 4> moving_drawn_{};
    glm::vec4 moving_bounds_{0};  // what collect found moving in the sun's map: texels x0, y0, x1, y1
    bool copy_image_ = false;     // whether the driver copies between textures (GL 4.3, ARB_copy_image)
    bool still_valid_ = false;
    glm::mat4 still_light_proj_{1};
    std::vector<std::uint32_t> still_key_, still_drawn_key_;  // this frame's still instances, and the map's
    int draw_calls_ = 0;
};

}  // namespace limo::render

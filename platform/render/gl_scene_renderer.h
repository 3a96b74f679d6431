#pragma once

#include <cstdint>

#include "platform/engine/math.h"
#include "platform/render/chase_camera.h"
#include "platform/render/scene_snapshot.h"
#include "platform/ui/types.h"

namespace limo::render {

// How the world is lit and how far one sees.
struct SceneLook {
    ui::Color sky{0.55f, 0.74f, 0.93f, 1};
    engine::Vec3 light_direction{-0.4f, -1.0f, 0.3f};  // where the sunlight travels
    float ambient = 0.35f;
    float fog_start = 80;
    float fog_end = 350;
    float field_of_view = 60;  // vertical, degrees
};

// Draws a scene snapshot with OpenGL 3.3 core: boxes, spheres, capsules and cylinders, one directional light,
// the sky colour and distance fog. Needs a current GL context for its whole life.
class GlSceneRenderer {
  public:
    GlSceneRenderer();
    ~GlSceneRenderer();
    GlSceneRenderer(const GlSceneRenderer&) = delete;
    GlSceneRenderer& operator=(const GlSceneRenderer&) = delete;

    // Clears to the sky and draws every item seen from `camera` into a viewport of that size.
    void draw(const SceneSnapshot& scene, const CameraPose& camera, int width, int height,
              const SceneLook& look);

  private:
    struct Mesh {
        std::uint32_t vao = 0, vbo = 0, ebo = 0;
        int index_count = 0;
    };
    void draw_item(const DrawItem& item);
    void draw_mesh(const Mesh& mesh, const float* model, ui::Color color);

    std::uint32_t program_ = 0;
    int u_model_ = -1, u_view_proj_ = -1, u_color_ = -1, u_light_ = -1, u_ambient_ = -1, u_sky_ = -1,
        u_fog_ = -1, u_eye_ = -1;
    Mesh cube_, sphere_, cylinder_, closed_cylinder_;
};

}  // namespace limo::render

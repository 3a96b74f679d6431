#pragma once

#include <filesystem>

#include "platform/render/batch_drawer.h"
#include "platform/render/chase_camera.h"
#include "platform/render/frame_data.h"
#include "platform/render/model.h"
#include "platform/render/present_pass.h"
#include "platform/render/scene_snapshot.h"
#include "platform/render/shadow_pass.h"
#include "platform/render/view_pass.h"

namespace limo::render {

// Draws a scene snapshot with OpenGL 3.3 core: models from the asset folder (falling back on the plain
// shapes), textured shapes, a sun with a shadow map, sky and ground light, a sky gradient with the sun's
// disc, distance fog into the sky, output in sRGB. Repeated models are drawn instanced, one draw per
// primitive; what lies outside the view is left out. Needs a current GL context for its whole life.
class GlSceneRenderer {
  public:
    // The sun's map is `sun_map_size` texels a side (0: the renderer's own size).
    GlSceneRenderer(std::filesystem::path asset_dir, ModelLibrary::Log log, int sun_map_size = 0);
    GlSceneRenderer(const GlSceneRenderer&) = delete;
    GlSceneRenderer& operator=(const GlSceneRenderer&) = delete;

    // Clears to the sky and draws every item seen from `camera` into a viewport of that size.
    void draw(const SceneSnapshot& scene, const CameraPose& camera, int width, int height,
              const SceneLook& look);
    ModelLibrary& library() { return library_; }
    // Draw calls of the last picture (every pass).
    int draw_calls() const { return batches_.draw_calls(); }

  private:
    // The library's models and textures, as the frame's data reads them.
    class LibraryAssets : public FrameAssets {
      public:
        explicit LibraryAssets(ModelLibrary& library) : library_(library) {}
        const Model* model(const std::string& name) override { return library_.model(name); }
        const Model* far_version(const std::string& name) override { return library_.far_version(name); }
        std::uint32_t texture(const std::string& file) override { return library_.texture(file); }

      private:
        ModelLibrary& library_;
    };

    ModelLibrary library_;
    LibraryAssets assets_{library_};
    BatchDrawer batches_;
    ShadowPass shadow_;
    ViewPass view_;
    PresentPass present_;
};

}  // namespace limo::render

/*
 * Draws one scene snapshot into whichever frame buffer is bound when the draw begins. The frame is
 * planned first and its data uploaded once; the shadow pass and the view pass then both draw from
 * that upload, so the order is fixed: the view pass reads the map that the shadow pass has just
 * drawn. If the plan asks for an off-screen picture, a last pass carries it to the frame buffer
 * found at the start.
 */
#include "platform/render/gl_scene_renderer.h"

#include <epoxy/gl.h>

namespace limo::render {

namespace {

// The sun's map is this many texels a side unless the window asks for another size.
constexpr int kSunMapSize = 1536;

// The frame buffer drawn into (0: the window's) and whether it has a depth buffer.
ViewTarget current_target(int width, int height, std::uint32_t& frame_buffer) {
    GLint bound = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
    frame_buffer = static_cast<std::uint32_t>(bound);
    GLint found = 0;
    if (bound == 0) {
        // The window's buffer has no attachment object to ask about, so its depth bits are read
        // instead; a frame buffer object gives the attachment's type, GL_NONE without one.
        glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_DEPTH,
                                              GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &found);
    } else {
        glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
                                              GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &found);
    }
    return {width, height, found != 0 && found != GL_NONE};
}

void clear_to_sky(const SceneLook& look, int width, int height) {
    const glm::vec3 horizon = sky_clear_colour(look);
    glViewport(0, 0, width, height);
    glClearColor(horizon.r, horizon.g, horizon.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

}  // namespace

GlSceneRenderer::GlSceneRenderer(std::filesystem::path asset_dir, ModelLibrary::Log log, int sun_map_size)
    : library_(std::move(asset_dir), std::move(log)),
      shadow_(sun_map_size > 0 ? sun_map_size : kSunMapSize) {}

void GlSceneRenderer::draw(const SceneSnapshot& scene, const CameraPose& camera, int width, int height,
                           const SceneLook& look) {
    std::uint32_t screen = 0;
    const ViewTarget target = current_target(width, height, screen);
    if (scene.items.empty()) {
        batches_.upload({});
        clear_to_sky(look, width, height);
        return;
    }
    const FrameData frame = plan_frame(scene, camera, look, target, shadow_.size(), assets_);
    batches_.upload(frame);
    shadow_.draw(frame, batches_);
    view_.draw(frame, look, batches_, shadow_.map(), screen);
    if (frame.view.off_screen) {
        present_.draw(frame.view, view_.picture(), screen);
        // The present pass is not handed the batches, so its draw is added here for draw_calls()
        // to include it.
        batches_.count_draw();
    }
}

}  // namespace limo::render

#include "platform/render/shadow_pass.h"

#include <epoxy/gl.h>

#include <glm/gtc/type_ptr.hpp>

namespace limo::render {

namespace {

// The sun's depth is pushed back by this much per unit of slope and this many depth steps, so lit
// surfaces do not shadow themselves.
constexpr float kShadowSlopeOffset = 1.5f, kShadowDepthOffset = 3.0f;

const char* kShadowVertexShader = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 3) in mat4 i_model;
uniform mat4 u_light_proj;
void main() { gl_Position = u_light_proj * i_model * vec4(a_position, 1.0); }
)";

const char* kShadowFragmentShader = R"(#version 330 core
void main() {}
)";

bool empty(const TexelRect& r) {
    return r[2] <= r[0] || r[3] <= r[1];
}

}  // namespace

ShadowPass::ShadowPass(int size)
    : size_(size),
      program_(link_program(kShadowVertexShader, kShadowFragmentShader)),
      light_proj_at_(uniform_at(program_, "u_light_proj")),
      still_(make_depth_map(size)),
      sun_(make_depth_map(size)) {
#if defined(__EMSCRIPTEN__)
    copy_image_ = false;  // WebGL 2 has no image copy: the blit does it
#else
    copy_image_ = epoxy_gl_version() >= 43 || epoxy_has_gl_extension("GL_ARB_copy_image");
#endif
}

void ShadowPass::draw(const FrameData& frame, BatchDrawer& batches) {
    // Both faces, pushed back a little so lit surfaces do not shadow themselves.
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(kShadowSlopeOffset, kShadowDepthOffset);
    glUseProgram(program_.id());
    glUniformMatrix4fv(light_proj_at_, 1, GL_FALSE, glm::value_ptr(frame.sun.light_proj));
    glViewport(0, 0, size_, size_);
    redrew_still_ =
        !still_valid_ || frame.sun.light_proj != still_light_proj_ || frame.still_key != still_drawn_key_;
    if (redrew_still_) draw_still(frame, batches);
    take_back_still();
    draw_moving(frame, batches);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void ShadowPass::draw_still(const FrameData& frame, BatchDrawer& batches) {
    glBindFramebuffer(GL_FRAMEBUFFER, still_.frame_buffer.id());
    glClear(GL_DEPTH_BUFFER_BIT);
    for (std::size_t i : frame.solid) batches.draw(frame.batches[i], frame.batches[i].still);
    still_valid_ = true;
    still_light_proj_ = frame.sun.light_proj;
    still_drawn_key_ = frame.still_key;
    moving_drawn_ = {0, 0, size_, size_};
}

void ShadowPass::take_back_still() {
    const auto [x0, y0, x1, y1] = moving_drawn_;
    if (empty(moving_drawn_)) return;
        // A plain copy where the driver has one; a blit may go through a drawing of its own.
#if !defined(__EMSCRIPTEN__)
    if (copy_image_) {
        glCopyImageSubData(still_.texture.id(), GL_TEXTURE_2D, 0, x0, y0, 0, sun_.texture.id(), GL_TEXTURE_2D,
                           0, x0, y0, 0, x1 - x0, y1 - y0, 1);
        return;
    }
#endif
    glBindFramebuffer(GL_READ_FRAMEBUFFER, still_.frame_buffer.id());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, sun_.frame_buffer.id());
    glBlitFramebuffer(x0, y0, x1, y1, x0, y0, x1, y1, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
}

void ShadowPass::draw_moving(const FrameData& frame, BatchDrawer& batches) {
    glBindFramebuffer(GL_FRAMEBUFFER, sun_.frame_buffer.id());
    moving_drawn_ = frame.moving_region;
    if (empty(moving_drawn_)) return;
    const auto [x0, y0, x1, y1] = moving_drawn_;
    glEnable(GL_SCISSOR_TEST);
    glScissor(x0, y0, x1 - x0, y1 - y0);
    for (std::size_t i : frame.solid) batches.draw(frame.batches[i], frame.batches[i].moving);
    glDisable(GL_SCISSOR_TEST);
}

}  // namespace limo::render

#include "platform/render/present_pass.h"

#include <epoxy/gl.h>

namespace limo::render {

namespace {

// The view drawn off screen, stretched over the window: a screen-aligned quad of two triangles with one
// filtered texture read, which a software renderer draws in about two thirds of the time of a scaled blit.
// The quad reads the view inside its border: u_inner is where the view starts in the texture and how much
// of it the view fills.
const char* kStretchVertexShader = R"(#version 330 core
uniform vec4 u_inner;
out vec2 v_uv;
void main() {
    const vec2 corners[6] = vec2[6](vec2(0, 0), vec2(1, 0), vec2(0, 1), vec2(0, 1), vec2(1, 0), vec2(1, 1));
    vec2 p = corners[gl_VertexID];
    v_uv = u_inner.xy + p * u_inner.zw;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kStretchFragmentShader = R"(#version 330 core
in vec2 v_uv;
uniform sampler2D u_view;
out vec4 o_color;
void main() { o_color = texture(u_view, v_uv); }
)";

}  // namespace

PresentPass::PresentPass()
    : program_(link_program(kStretchVertexShader, kStretchFragmentShader)),
      inner_at_(uniform_at(program_, "u_inner")),
      no_vertices_(make_vertex_array()) {
    glUseProgram(program_.id());
    glUniform1i(uniform_at(program_, "u_view"), 0);
    glUseProgram(0);
}

void PresentPass::draw(const ViewFrame& view, std::uint32_t picture, std::uint32_t screen) {
    glBindFramebuffer(GL_FRAMEBUFFER, screen);
    glViewport(0, 0, view.window_width, view.window_height);
    glUseProgram(program_.id());
    const float w = static_cast<float>(view.width), h = static_cast<float>(view.height), b = kOffscreenBorder;
    glUniform4f(inner_at_, b / w, b / h, (w - 2 * b) / w, (h - 2 * b) / h);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, picture);
    glBindVertexArray(no_vertices_.id());
    glDrawArrays(GL_TRIANGLES, 0, 6);
    // The stretch goes to the rasteriser on its own. Mesa's software renderer draws a tile row by row
    // quickly only while everything queued for that tile can be; the UI drawn over it in the same batch of
    // work would send every tile it touches (all of them, under a full-screen panel) through the slow path.
    glFlush();
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
}

}  // namespace limo::render

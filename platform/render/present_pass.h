#pragma once

#include <cstdint>

#include "platform/render/frame_data.h"
#include "platform/render/gl_objects.h"

namespace limo::render {

// The view drawn off screen, stretched over the window's picture, which it covers.
class PresentPass {
  public:
    PresentPass();
    // `picture`: the off-screen view's colour; `screen`: the window's frame buffer.
    void draw(const ViewFrame& view, std::uint32_t picture, std::uint32_t screen);

  private:
    GlProgram program_;
    int inner_at_ = -1;
    GlVertexArray no_vertices_;  // the quad makes its corners from their numbers
};

}  // namespace limo::render

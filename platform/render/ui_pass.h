#pragma once

#include <cstddef>

#include "platform/render/gl_objects.h"

struct ImDrawData;

namespace limo::render {

// The UI's draw lists laid over the window's picture, blended, each command clipped to its rectangle.
// Everything it draws with lives as long as it does: one program whose uniforms are found once, one
// vertex layout, buffers that only ever grow, the font's texture. A software renderer then sees the same
// objects and the same state every frame, with nothing made, deleted or queried while it draws.
// Needs a current GL context for its whole life.
class UiPass {
  public:
    // Builds ImGui's font atlas into a texture of its own and hands ImGui its name.
    UiPass();

    void draw(const ImDrawData& data);

  private:
    void upload(const void* vertices, std::size_t vertex_bytes, const void* indices, std::size_t index_bytes);

    GlProgram program_;
    int projection_at_ = -1;
    GlTexture font_;
    GlVertexArray layout_;
    GlBuffer vertices_;
    GlBuffer indices_;
    std::size_t vertex_capacity_ = 0;
    std::size_t index_capacity_ = 0;
    float projected_width_ = 0;  // the window size the projection was last set for
    float projected_height_ = 0;
};

}  // namespace limo::render

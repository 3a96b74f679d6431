#pragma once

#include <cstddef>
#include <deque>

#include "platform/render/gl_objects.h"

struct ImDrawData;
struct ImDrawList;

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

    // A rectangle of one colour (an ImGui colour), in window pixels. A software renderer shades it several
    // times faster on its own, without the font's texture, than as two triangles of a list.
    struct SolidRect {
        float x0, y0, x1, y1;
        unsigned colour;
    };
    // Adds `rect` to `list` here, clipped to the list's clip rectangle; it is drawn with the next draw().
    void add_solid(ImDrawList& list, const SolidRect& rect);
    // The rectangles added since the last draw(), to change their colours before they are drawn.
    std::deque<SolidRect>& solids() { return solids_; }

  private:
    void draw_solid(const SolidRect& rect);
    void upload(const void* vertices, std::size_t vertex_bytes, const void* indices, std::size_t index_bytes);

    GlProgram program_;
    int projection_at_ = -1;
    GlProgram solid_program_;
    int solid_projection_at_ = -1;
    int solid_rect_at_ = -1;
    int solid_colour_at_ = -1;
    GlVertexArray no_vertices_;     // the solid rectangle makes its corners from their numbers
    std::deque<SolidRect> solids_;  // a deque, so the lists' pointers to them stay good as more come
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

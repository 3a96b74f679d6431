#pragma once

#include <array>
#include <cstdint>

#include "platform/render/frame_data.h"
#include "platform/render/gl_objects.h"

namespace limo::render {

// What every pass draws batches with: the plain shapes' meshes, the white texel that stands in for a missing
// texture, and the frame's instance buffer. Needs a current GL context for its whole life.
class BatchDrawer {
  public:
    BatchDrawer();

    // The frame's instances go up, all of them, before its first draw.
    void upload(const FrameData& frame);
    // One instanced draw of `range` of the frame's instances with the batch's mesh, in the program in use.
    void draw(const Batch& batch, InstanceRange range);
    // The texture to bind for a batch.
    std::uint32_t texture(const Batch& batch) const { return batch.texture ? batch.texture : white_.id(); }
    // Draws since the last upload.
    int draw_calls() const { return draw_calls_; }
    void count_draw() { ++draw_calls_; }

  private:
    struct Mesh {
        GlVertexArray vao;
        GlBuffer vertices, indices;
        int index_count = 0;
    };
    std::array<Mesh, 4> shapes_;  // by ShapeMesh
    GlBuffer instances_;
    GlTexture white_;
    int draw_calls_ = 0;
};

}  // namespace limo::render

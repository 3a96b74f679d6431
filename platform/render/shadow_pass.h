#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "platform/render/batch_drawer.h"
#include "platform/render/frame_data.h"
#include "platform/render/gl_objects.h"

namespace limo::render {

// The sun's depth map. What never moves is drawn into a map of its own only when the sun's square moves (in
// steps of several metres) or the still scenery changes. The map the view reads is a copy of it with what
// moves drawn in, inside the square round what the camera follows; each frame the copy takes back the still
// depth where the last frame drew what moved. One map, one look-up a pixel.
class ShadowPass {
  public:
    explicit ShadowPass(int size);

    int size() const { return size_; }
    void draw(const FrameData& frame, BatchDrawer& batches);
    // The map the view reads (a depth texture that compares).
    std::uint32_t map() const { return sun_.texture.id(); }
    // Whether the last frame drew the still map again.
    bool redrew_still() const { return redrew_still_; }

  private:
    void draw_still(const FrameData& frame, BatchDrawer& batches);
    void take_back_still();
    void draw_moving(const FrameData& frame, BatchDrawer& batches);

    int size_;
    GlProgram program_;
    int light_proj_at_ = -1;
    DepthMap still_, sun_;
    bool copy_image_ = false;  // whether the driver copies between textures (GL 4.3, ARB_copy_image)
    // What the still map shows: nothing yet, or the square and the instances it was drawn for.
    bool still_valid_ = false;
    glm::mat4 still_light_proj_{1};
    std::vector<std::uint64_t> still_drawn_key_;
    bool redrew_still_ = false;
    TexelRect moving_drawn_{};  // where in the sun's map what moved was drawn last
};

}  // namespace limo::render

#pragma once

#include <cstdint>

#include "platform/render/batch_drawer.h"
#include "platform/render/frame_data.h"
#include "platform/render/gl_objects.h"

namespace limo::render {

// The horizon's colour on screen, through the look's veil: what a view is cleared to.
glm::vec3 sky_clear_colour(const SceneLook& look);

// The 3D view: the lit surfaces (a sun with its shadow map, sky and ground light, distance fog into the sky,
// sRGB out), the sky gradient with the sun's disc where nothing was drawn, then what is see-through. Drawn
// into the window's picture, or off screen at the view's scale for the present pass to stretch.
class ViewPass {
  public:
    ViewPass();

    // `screen`: the frame buffer of the window's picture.
    void draw(const FrameData& frame, const SceneLook& look, BatchDrawer& batches, std::uint32_t sun_map,
              std::uint32_t screen);
    // The off-screen picture's colour (0 before the view was first drawn off screen).
    std::uint32_t picture() const { return offscreen_.colour.id(); }

  private:
    void set_frame_uniforms(const FrameData& frame, const SceneLook& look);
    void draw_lit(const Batch& batch, BatchDrawer& batches);
    void draw_sky(const FrameData& frame, const SceneLook& look, BatchDrawer& batches);
    // The off-screen picture of that size (made or remade on demand).
    std::uint32_t offscreen(int width, int height);

    // The lit surface, twice: for rough materials, and for smooth ones (paint, glass, chrome), which add a
    // highlight and the mirrored sky. A software renderer runs every line of a shader for every pixel,
    // whatever its branches say, so rough surfaces get a program without those lines. Each program's
    // uniforms are looked up once, when it is linked.
    struct SurfaceProgram {
        GlProgram program;
        int base = -1, emissive = -1, metal_rough = -1;  // per material
        int view_proj = -1, light_proj = -1, sun_dir = -1, sun = -1, zenith = -1, horizon = -1, ground = -1,
            eye = -1, fog = -1, ambient = -1, veil = -1;  // per frame
    };
    SurfaceProgram rough_, smooth_;
    const SurfaceProgram* current_ = nullptr;  // the one in use while batches are drawn
    struct SkyProgram {
        GlProgram program;
        int inverse_view_proj = -1, eye = -1, sun_dir = -1, sun = -1, zenith = -1, horizon = -1, ground = -1,
            veil = -1;
    };
    SkyProgram sky_;
    GlVertexArray no_vertices_;  // the sky's triangle makes its corners from their numbers
    struct Offscreen {
        GlFramebuffer frame_buffer;
        GlTexture colour;
        GlRenderbuffer depth;
        int width = 0, height = 0;
    };
    Offscreen offscreen_;
};

}  // namespace limo::render

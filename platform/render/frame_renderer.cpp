/*
 * Draws a frame in two layers and copies the finished pixels back to memory. The UI's backdrop is
 * looked up first, because its colour must be in the look before the 3D view is shaded. One layout
 * serves the backdrop, the UI and the overlay, so they agree on where things lie.
 */
#include "platform/render/frame_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>

namespace limo::render {

std::array<std::uint8_t, 3> Pixels::at(int x, int y) const {
    // Rows lie end to end, three bytes a pixel: in a picture 4 wide, (1, 2) starts at (2 * 4 + 1)
    // * 3 = 27. The point must lie inside the picture.
    std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

FrameRenderer::FrameRenderer(const std::filesystem::path& asset_dir,
                             std::function<void(std::string_view)> log, int sun_map_size)
    : scene_(asset_dir, std::move(log), sun_map_size) {}

void FrameRenderer::draw(const SceneSnapshot& scene, const CameraPose& pose, const UiSnapshot& ui,
                         PixelSize size, float frame_seconds, const Overlay& overlay) {
    const ScreenLayout layout = ScreenLayout::fit(size.width, size.height);
    // A quad of the UI over the whole window veils the view as it is shaded, at no cost of its own.
    const auto backdrop = UiPainter::backdrop(ui, layout);
    // Set on each draw, so a veil ends with its backdrop; one set through look() is overwritten.
    look_.veil = backdrop ? backdrop->colour : ui::Color{0, 0, 0, 0};
    scene_.draw(scene, pose, size.width, size.height, look_);
    painter_.paint(ui, layout, frame_seconds, [&](ImDrawList& list, ImFont& font) {
        if (overlay) overlay(list, font, layout);
    });
}

Pixels FrameRenderer::read_back(PixelSize size) const {
    const int w = size.width, h = size.height;
    glFinish();
    Pixels out;
    out.width = w;
    out.height = h;
    std::vector<std::uint8_t> bottom_up(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
    // The default alignment of 4 would pad rows: 5 pixels take 15 bytes but would fill 16,
    // overrunning the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, bottom_up.data());
    out.rgb.resize(bottom_up.size());
    const std::size_t row = static_cast<std::size_t>(w) * 3;
    // GL returns the bottom row first: with h = 3, output row 0 comes from row 2.
    for (int y = 0; y < h; ++y)
        std::copy_n(bottom_up.begin() + static_cast<std::ptrdiff_t>((h - 1 - y) * row), row,
                    out.rgb.begin() + static_cast<std::ptrdiff_t>(y * row));
    return out;
}

}  // namespace limo::render

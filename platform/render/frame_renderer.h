#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/render/gl_scene_renderer.h"
#include "platform/render/platform_window.h"
#include "platform/render/screen_layout.h"
#include "platform/render/ui_painter.h"

struct ImDrawList;
struct ImFont;

namespace limo::render {

// A picture read back from the context: RGB bytes, top row first.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
    std::array<std::uint8_t, 3> at(int x, int y) const;
};

// Draws one frame into the current OpenGL context: the 3D view, the UI over it, then what the window
// paints on top in window pixels (the HUD, the options). It reads nothing of the game: it draws what it is
// handed.
class FrameRenderer {
  public:
    using Overlay = std::function<void(ImDrawList&, ImFont&, const ScreenLayout&)>;

    // `sun_map_size`: the sun's shadow map, texels a side (0: the scene renderer's own).
    FrameRenderer(const std::filesystem::path& asset_dir, std::function<void(std::string_view)> log,
                  int sun_map_size = 0);
    FrameRenderer(const FrameRenderer&) = delete;
    FrameRenderer& operator=(const FrameRenderer&) = delete;

    // `frame_seconds`: the frame's length, for the UI's own animations.
    void draw(const SceneSnapshot& scene, const CameraPose& pose, const UiSnapshot& ui, PixelSize size,
              float frame_seconds, const Overlay& overlay);
    // The picture drawn last, before it is presented.
    Pixels read_back(PixelSize size) const;

    GlSceneRenderer& scene() { return scene_; }
    SceneLook& look() { return look_; }
    // Where each text of the last picture went (window pixels).
    const std::vector<UiPainter::PaintedText>& painted_texts() const { return painter_.painted_texts(); }

  private:
    GlSceneRenderer scene_;
    UiPainter painter_;
    SceneLook look_;
};

}  // namespace limo::render

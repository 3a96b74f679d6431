#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/screen_layout.h"
#include "platform/render/ui_pass.h"
#include "platform/render/ui_snapshot.h"

struct ImFont;
struct ImDrawList;

namespace limo::render {

// Draws a UI snapshot over the 3D view with Dear ImGui's draw lists, laid out on the window by the
// screen layout, in the game's skin. Needs a current GL context for its whole life.
class UiPainter {
  public:
    UiPainter();
    ~UiPainter();
    UiPainter(const UiPainter&) = delete;
    UiPainter& operator=(const UiPainter&) = delete;

    // A quad over the whole window (the shade under the pause, an outcome or a call; a fade): its place in
    // the snapshot and its colour as painted. On a software renderer such a quad costs a pass over every
    // pixel of the window; instead the 3D view lays its colour over itself as a veil while it is shaded
    // (SceneLook::veil), and paint() lays it over what the UI drew before it. The picture is the same.
    struct Backdrop {
        std::size_t index = 0;
        ui::Color colour;
    };
    // The last such quad of `ui`, or nothing.
    static std::optional<Backdrop> backdrop(const UiSnapshot& ui, const ScreenLayout& layout);

    // `extra` draws more over the UI in window pixels (the HUD's own additions), before the frame ends.
    // The 3D view under it is veiled with backdrop(ui, layout) when there is one.
    void paint(const UiSnapshot& ui, const ScreenLayout& layout, float frame_seconds,
               const std::function<void(ImDrawList&, ImFont&)>& extra = {});

    // Where each text of the last picture went: the rectangle it was given and the box its glyphs
    // cover, in window pixels.
    struct PaintedText {
        std::string text;
        ui::Rect area;
        ui::Rect drawn;
        float fit = 1;
    };
    const std::vector<PaintedText>& painted_texts() const { return painted_; }
    ImFont& font() { return *font_; }

  private:
    ImFont* font_ = nullptr;
    std::unique_ptr<UiPass> pass_;  // made once ImGui's context and font are
    std::vector<PaintedText> painted_;
};

// A dialog's soft shadow: this many layers of black under its panel, each this opaque (of 255), each a few
// pixels wider than the one above it.
constexpr int kPanelShadowLayers = 4;
constexpr int kPanelShadowAlpha = 22;
// How far, in layout pixels at scale 1, the shadow's layers sit lower than the panel.
constexpr float kPanelShadowDrop = 4;
// The opacity (of 255) of that many of the shadow's layers over one another, blended once.
int shadow_layers_alpha(int layers);
// The panel's colour where it lies over every layer of its shadow, blended once (an ImGui colour): the same
// picture as the layers and then the panel blended over them, to within a step or two of 1/255.
unsigned panel_over_its_shadow(ui::Color panel);

// Draws an icon into the square (x, y, side) of a draw list, in `colour` (an ImGui colour).
void draw_icon(ImDrawList& list, Icon icon, float x, float y, float side, unsigned colour);

}  // namespace limo::render

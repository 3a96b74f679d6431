#pragma once

#include "platform/render/letterbox.h"
#include "platform/render/ui_snapshot.h"

struct ImFont;

namespace limo::render {

// Draws a UI snapshot over the 3D view with Dear ImGui's draw lists, scaled into the letterbox.
// Needs a current GL context for its whole life.
class UiPainter {
  public:
    UiPainter();
    ~UiPainter();
    UiPainter(const UiPainter&) = delete;
    UiPainter& operator=(const UiPainter&) = delete;

    void paint(const UiSnapshot& ui, const Letterbox& box, float frame_seconds);

  private:
    ImFont* font_ = nullptr;
};

}  // namespace limo::render

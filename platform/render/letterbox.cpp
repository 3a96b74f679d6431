/*
 * Computes one uniform scale and a centring offset for a window, then uses that pair to convert
 * points to reference units and back.
 */
#include "platform/render/letterbox.h"

#include <algorithm>

#include "platform/ui/types.h"

namespace limo::render {

Letterbox Letterbox::fit(int window_width, int window_height) {
    Letterbox box;
    box.window_width = std::max(window_width, 1);
    box.window_height = std::max(window_height, 1);
    // The smaller ratio wins so both dimensions fit: a 1600 x 1200 window gives min(1.25, 1.67) =
    // 1.25, with offsets 0 and (1200 - 900) / 2 = 150.
    box.scale = std::min(box.window_width / ui::kReferenceWidth, box.window_height / ui::kReferenceHeight);
    box.offset_x = (box.window_width - ui::kReferenceWidth * box.scale) / 2;
    box.offset_y = (box.window_height - ui::kReferenceHeight * box.scale) / 2;
    return box;
}

Point Letterbox::to_reference(Point window) const {
    return {(window.x - offset_x) / scale, (window.y - offset_y) / scale};
}

Point Letterbox::to_window(Point reference) const {
    return {reference.x * scale + offset_x, reference.y * scale + offset_y};
}

bool Letterbox::on_screen(Point window) const {
    Point r = to_reference(window);
    return r.x >= 0 && r.y >= 0 && r.x < ui::kReferenceWidth && r.y < ui::kReferenceHeight;
}

}  // namespace limo::render

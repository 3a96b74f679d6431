/*
 * Converts between reference-screen units and window pixels. The fit function works out one scale
 * and the spare room on each axis, and both conversions then apply the same per-axis shift or
 * stretch. For that reason to_reference undoes to_window only when it is given the same anchors.
 */
#include "platform/render/screen_layout.h"

#include <algorithm>

namespace limo::render {

namespace {

Anchor anchor_along(float start, float length, float axis) {
    // Half a unit of slack lets an element that misses an edge by rounding still count as spanning
    // the axis. Otherwise the centre decides: on an axis of 1280, x 100 and width 200 give centre
    // 200, below 320, so Start.
    if (start <= 0.5f && start + length >= axis - 0.5f) return Anchor::Stretch;
    const float centre = start + length / 2;
    if (centre < axis / 4) return Anchor::Start;
    if (centre > axis * 3 / 4) return Anchor::End;
    return Anchor::Middle;
}

// How far an element anchored by `a` moves along an axis with `extra` room.
float shift(Anchor a, float extra) {
    switch (a) {
        case Anchor::Start:
        case Anchor::Stretch:
            return 0;
        case Anchor::Middle:
            return extra / 2;
        case Anchor::End:
            return extra;
    }
    return 0;
}

}  // namespace

Anchors anchors_for(const ui::Rect& r) {
    return {anchor_along(r.x, r.w, ui::kReferenceWidth), anchor_along(r.y, r.h, ui::kReferenceHeight)};
}

ScreenLayout ScreenLayout::fit(int window_width, int window_height) {
    ScreenLayout l;
    // At least one pixel each way keeps the scale above zero, since it is divided by below and in
    // to_reference.
    l.window_width = std::max(window_width, 1);
    l.window_height = std::max(window_height, 1);
    const float w = static_cast<float>(l.window_width), h = static_cast<float>(l.window_height);
    l.scale = std::min(w / ui::kReferenceWidth, h / ui::kReferenceHeight);
    // The axis that set the scale has no room left, and the clamp stops rounding from making it
    // slightly negative. A 1600 x 720 window gets scale 1 and extra_x 320, so a Middle element
    // moves 160 right.
    l.extra_x = std::max(0.0f, w / l.scale - ui::kReferenceWidth);
    l.extra_y = std::max(0.0f, h / l.scale - ui::kReferenceHeight);
    return l;
}

Point ScreenLayout::to_window(Point r, Anchors a) const {
    // A stretched element spreads the reference span over its own.
    auto axis = [&](float v, Anchor anchor, float extra, float reference) {
        if (anchor == Anchor::Stretch) return v * (reference + extra) / reference * scale;
        return (v + shift(anchor, extra)) * scale;
    };
    return {axis(r.x, a.x, extra_x, ui::kReferenceWidth), axis(r.y, a.y, extra_y, ui::kReferenceHeight)};
}

ui::Rect ScreenLayout::to_window(const ui::Rect& r, Anchors a) const {
    // Converting both corners lets a stretched rectangle grow, while for other anchors the shift
    // cancels out and only the scale changes the size.
    Point from = to_window(Point{r.x, r.y}, a), to = to_window(Point{r.x + r.w, r.y + r.h}, a);
    return {from.x, from.y, to.x - from.x, to.y - from.y};
}

Point ScreenLayout::to_reference(Point w, Anchors a) const {
    // A stretched element maps its own span onto the reference one.
    auto axis = [&](float v, Anchor anchor, float extra, float reference) {
        float units = v / scale;
        if (anchor == Anchor::Stretch) return units * reference / (reference + extra);
        return units - shift(anchor, extra);
    };
    return {axis(w.x, a.x, extra_x, ui::kReferenceWidth), axis(w.y, a.y, extra_y, ui::kReferenceHeight)};
}

}  // namespace limo::render

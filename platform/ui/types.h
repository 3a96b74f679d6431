#pragma once

namespace limo::ui {

// The reference screen every rectangle is laid out on; a window scales it keeping the aspect.
inline constexpr float kReferenceWidth = 1280;
inline constexpr float kReferenceHeight = 720;

// A rectangle on the reference screen: x, y of the top-left corner, y growing downwards.
struct Rect {
    float x = 0, y = 0, w = 0, h = 0;

    bool contains(float px, float py) const { return px >= x && px < x + w && py >= y && py < y + h; }
    float centre_x() const { return x + w / 2; }
    float centre_y() const { return y + h / 2; }
    static Rect full_screen() { return {0, 0, kReferenceWidth, kReferenceHeight}; }
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
};

}  // namespace limo::ui

#pragma once

namespace limo::render {

struct Point {
    float x = 0, y = 0;
};

// Fits the 1280 x 720 reference screen into a window keeping its aspect: the whole reference screen is
// visible, with bars on the sides or at the top and bottom where the window's shape differs.
struct Letterbox {
    int window_width = 1280;
    int window_height = 720;
    float scale = 1;     // window pixels per reference unit
    float offset_x = 0;  // window pixels left of the reference screen
    float offset_y = 0;  // window pixels above it

    static Letterbox fit(int window_width, int window_height);
    Point to_reference(Point window) const;
    Point to_window(Point reference) const;
    // Whether a window point falls on the reference screen (not on a bar).
    bool on_screen(Point window) const;
};

}  // namespace limo::render

#pragma once

#include "platform/ui/types.h"

namespace limo::render {

struct Point {
    float x = 0, y = 0;
};

// Which window edge an element keeps its distance to, along one axis: the near edge (left, top), the
// middle, the far edge (right, bottom), or both (it stretches with the window).
enum class Anchor : unsigned char { Start, Middle, End, Stretch };
struct Anchors {
    Anchor x = Anchor::Middle;
    Anchor y = Anchor::Middle;
    bool operator==(const Anchors&) const = default;
};

// Where an element with no group of its own keeps to, from where it lies on the reference screen: an
// element spanning the whole axis stretches; one in the outer quarters keeps to that edge; the rest to the
// middle.
Anchors anchors_for(const ui::Rect& reference);

// Lays the 1280 x 720 reference screen out on a window of any shape without bars: the reference screen is
// scaled by the window's height (by its width when the window is narrower than 16:9, so nothing drawn side
// by side overlaps), and the room left over goes between the edges and the middle. Each element keeps its
// size and its distance to the edges it is anchored to.
struct ScreenLayout {
    int window_width = 1280;
    int window_height = 720;
    float scale = 1;    // window pixels per reference unit
    float extra_x = 0;  // reference units of room the window has beyond 1280 across
    float extra_y = 0;  // and beyond 720 down

    static ScreenLayout fit(int window_width, int window_height);
    // A reference point or rectangle in window pixels, for an element anchored by `anchors`.
    Point to_window(Point reference, Anchors anchors) const;
    ui::Rect to_window(const ui::Rect& reference, Anchors anchors) const;
    // The reference point an element anchored by `anchors` has under a window point.
    Point to_reference(Point window, Anchors anchors) const;
};

}  // namespace limo::render

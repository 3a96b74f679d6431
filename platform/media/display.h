#pragma once

#include <functional>

namespace limo::media {

struct Resolution {
    int width = 0;
    int height = 0;
};

// The display: full-screen flag, the screen's current resolution and the window's size.
class Display {
  public:
    bool full_screen() const { return full_screen_; }
    // The screen's own resolution (what full screen uses).
    Resolution current_resolution() const { return screen_; }
    // The size the game draws at: the window, or the screen in full screen.
    Resolution size() const { return size_; }
    // Sets the drawing size and the full-screen switch; a window applies it.
    void set_resolution(int width, int height, bool full_screen);

    // For the window (or a test): what the screen is, and who applies changes.
    void set_screen(Resolution screen) { screen_ = screen; }
    void set_window_size(Resolution size) { size_ = size; }
    void on_change(std::function<void(Resolution, bool)> apply) { apply_ = std::move(apply); }

  private:
    bool full_screen_ = false;
    Resolution screen_{1920, 1080};
    Resolution size_{1280, 720};
    std::function<void(Resolution, bool)> apply_;
};

}  // namespace limo::media

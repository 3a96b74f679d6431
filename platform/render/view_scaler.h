#pragma once

#include <optional>
#include <vector>

namespace limo::render {

// Chooses the part of the window's size the 3D view is drawn at from how long frames take: a step up
// while frames leave room under the budget (the display's refresh), a step down while they do not. It
// judges a window of frames at a time (their mean without the slowest tenth, so one slow frame such as a
// scene's load moves nothing), and a step it had to take back is not tried again for a while, longer each
// time, so a frame time on the boundary settles instead of flickering between two sizes. Knows no GL and no
// clock: it is handed each frame's length.
class ViewScaler {
  public:
    struct Tuning {
        float budget_seconds = 1.0f / 60;  // what a frame may take
        float start = 1;                   // the scale before any frame is seen
        float floor = 0.25f;               // below it the view is too blocky to drive by
        float step = 0.05f;                // a twentieth of the window's size a change
        float hold_seconds = 0.75f;        // frames judged together, and the least time between two changes
        // A window's typical frame below this part of the budget steps up (a step up costs about a fifth
        // more pixels, so this leaves it room); above `over`, down.
        float room = 0.8f;
        float over = 1.0f;
        // A step up that had to be taken back waits this long before it is tried again; twice as long
        // each time it fails again, up to `longest_backoff_seconds`.
        float backoff_seconds = 4;
        float longest_backoff_seconds = 64;
    };

    ViewScaler();
    explicit ViewScaler(const Tuning& tuning);

    // A fixed scale (the player's choice) in place of the adaptive one; nothing: adaptive again, from
    // where it stands.
    void set_fixed(std::optional<float> scale);
    std::optional<float> fixed() const { return fixed_; }
    void set_budget(float seconds);
    const Tuning& tuning() const { return tuning_; }

    // One drawn frame took `seconds`; returns the scale the next frame is drawn at.
    float frame(float seconds);
    float scale() const { return fixed_ ? *fixed_ : scale_; }
    // Changes of the adaptive scale so far.
    int changes() const { return changes_; }

  private:
    void change_to(float scale);

    Tuning tuning_;
    std::optional<float> fixed_;
    float scale_;
    std::vector<float> window_;  // the frames of the current window, in seconds
    float window_seconds_ = 0;
    int changes_ = 0;
    // The scale a step down left, which a step up does not reach again before `blocked_left_` runs out.
    std::optional<float> blocked_;
    float blocked_left_ = 0;
    float backoff_;
    bool last_was_up_ = false;
};

}  // namespace limo::render

#include "platform/render/view_scaler.h"

#include <algorithm>
#include <cmath>

namespace limo::render {

namespace {

// Scales are kept on the grid of whole steps, so a hundred steps up and down come back to the same size.
float on_grid(float scale, float step) {
    return std::round(scale / step) * step;
}

}  // namespace

ViewScaler::ViewScaler() : ViewScaler(Tuning{}) {}

ViewScaler::ViewScaler(const Tuning& tuning)
    : tuning_(tuning),
      scale_(std::clamp(on_grid(tuning.start, tuning.step), tuning.floor, 1.0f)),
      backoff_(tuning.backoff_seconds) {}

void ViewScaler::set_fixed(std::optional<float> scale) {
    if (scale) scale = std::clamp(*scale, tuning_.floor, 1.0f);
    fixed_ = scale;
    window_.clear();
    window_seconds_ = 0;
}

void ViewScaler::set_budget(float seconds) {
    if (seconds > 0) tuning_.budget_seconds = seconds;
}

float ViewScaler::frame(float seconds) {
    if (fixed_ || !(seconds >= 0)) return scale();
    if (blocked_left_ > 0) blocked_left_ -= seconds;
    window_.push_back(seconds);
    window_seconds_ += seconds;
    if (window_seconds_ < tuning_.hold_seconds) return scale_;

    // The mean, which the frame rate follows (a frame in a few that redraws the still shadows counts),
    // without the slowest tenth (a scene's load, the machine busy elsewhere for a moment).
    std::sort(window_.begin(), window_.end());
    const std::size_t kept = window_.size() - window_.size() / 10;
    float sum = 0;
    for (std::size_t i = 0; i < kept; ++i) sum += window_[i];
    const float typical = sum / static_cast<float>(kept);
    window_.clear();
    window_seconds_ = 0;

    const float budget = tuning_.budget_seconds;
    if (typical > budget * tuning_.over && scale_ > tuning_.floor) {
        // A step up that did not fit: that size waits, longer each time it fails.
        if (last_was_up_) {
            blocked_ = scale_;
            blocked_left_ = backoff_;
            backoff_ = std::min(backoff_ * 2, tuning_.longest_backoff_seconds);
        }
        change_to(std::max(tuning_.floor, scale_ - tuning_.step));
        last_was_up_ = false;
    } else if (typical < budget * tuning_.room && scale_ < 1.0f) {
        const float up = std::min(1.0f, scale_ + tuning_.step);
        if (blocked_ && blocked_left_ > 0 && up >= *blocked_ - tuning_.step / 2) return scale_;
        change_to(up);
        last_was_up_ = true;
    } else {
        last_was_up_ = false;
    }
    return scale_;
}

void ViewScaler::change_to(float scale) {
    scale_ = std::clamp(on_grid(scale, tuning_.step), tuning_.floor, 1.0f);
    ++changes_;
}

}  // namespace limo::render

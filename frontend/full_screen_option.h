#pragma once

#include "platform/engine/component.h"

namespace limo::frontend {

// F5 switches between full screen (at the screen's own resolution) and a 1280 x 720 window.
class FullScreenOption : public engine::Component {
  public:
    static constexpr int kWindowWidth = 1280;
    static constexpr int kWindowHeight = 720;

    // Switches once per press of F5, however long it is held.
    void on_frame() override;
};

}  // namespace limo::frontend

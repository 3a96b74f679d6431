#pragma once

#include "platform/engine/component.h"

namespace limo::ads {

// Takes the top banners down when its screen starts and, a moment later, puts them back in the
// arrangement the configuration asks for.
class BannerHandler : public engine::Component {
  public:
    void on_started() override;

    // Puts the top banners back; the switches are read now, not when it was scheduled.
    void onadmobe();
};

}  // namespace limo::ads

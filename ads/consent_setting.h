#pragma once

#include "platform/engine/component.h"

namespace limo::ads {

// The settings' switch of personalised ads: its object is shown only while the ad layer asks for consent,
// so a game whose publisher does not ask shows the settings as they always were.
class ConsentSetting : public engine::Component {
  public:
    void on_enabled() override;
};

}  // namespace limo::ads

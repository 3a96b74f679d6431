#pragma once

#include <memory>

#include "platform/engine/component.h"
#include "platform/ui/elements.h"

namespace limo::adnet {

class NativeAd;

// Put by the primary network on each object registered with a native ad: a click on the object counts as
// a click on the ad it was last registered with.
class NativeAdClickTracker : public engine::Component, public ui::PointerClickHandler {
  public:
    std::weak_ptr<NativeAd> ad;

    void on_pointer_click() override;
};

}  // namespace limo::adnet

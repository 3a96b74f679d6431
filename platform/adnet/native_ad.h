#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/handle.h"

namespace limo::engine {
class GameObject;
}

namespace limo::adnet {

// The assets of a native ad. Textures are texture names for ui::RawImage; an empty name means none.
struct NativeAdContent {
    std::string icon = "native-ad-icon";
    std::vector<std::string> images{"native-ad-image"};
    std::string ad_choices_logo = "native-ad-choices";
    std::string headline = "Drive the city at night";
    std::string call_to_action = "Install";
    std::string advertiser = "Night Roads Studio";
};

// A loaded native ad of the primary network (the unified format). The game shows its assets in a panel of
// its own and registers the panel's objects, so that the network counts an impression (the first frame on
// which a registered object is active) and clicks on them. Use it on the main thread.
class NativeAd : public std::enable_shared_from_this<NativeAd> {
  public:
    NativeAd(std::string unit_id, NativeAdContent content);

    const std::string& unit_id() const { return unit_id_; }
    const std::string& icon_texture() const { return content_.icon; }
    const std::vector<std::string>& image_textures() const { return content_.images; }
    const std::string& ad_choices_logo_texture() const { return content_.ad_choices_logo; }
    const std::string& headline_text() const { return content_.headline; }
    const std::string& call_to_action_text() const { return content_.call_to_action; }
    const std::string& advertiser_text() const { return content_.advertiser; }

    // Registers the object that shows a part of the ad; clicks on it count as clicks on the ad. Returns
    // false for an object that is already registered for another part.
    bool register_icon_image_object(engine::GameObject& object);
    bool register_ad_choices_logo_object(engine::GameObject& object);
    bool register_headline_text_object(engine::GameObject& object);
    bool register_call_to_action_text_object(engine::GameObject& object);
    bool register_advertiser_text_object(engine::GameObject& object);

    // Names of the registered parts in registration order ("icon", "ad-choices", "headline",
    // "call-to-action", "advertiser").
    std::vector<std::string> registered_parts() const;
    bool impression_recorded() const { return impression_; }
    int clicks() const { return clicks_; }

    // For the network: records the impression once any registered object is active.
    void track_impression();
    void record_click() { ++clicks_; }

  private:
    struct Registered {
        std::string part;
        engine::Weak<engine::GameObject> object;
    };
    bool register_part(const char* part, engine::GameObject& object);

    std::string unit_id_;
    NativeAdContent content_;
    std::vector<Registered> registered_;
    bool impression_ = false;
    int clicks_ = 0;
};

}  // namespace limo::adnet

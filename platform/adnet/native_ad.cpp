/*
 * Links the game's panel objects to a native ad, so that their clicks and first visibility count
 * for it. Each registration stores a weak handle to the object and points the object's click
 * tracker back at the ad; track_impression later looks through those handles.
 */
#include "platform/adnet/native_ad.h"

#include <algorithm>

#include "platform/adnet/native_ad_click_tracker.h"
#include "platform/engine/object.h"

namespace limo::adnet {

NativeAd::NativeAd(std::string unit_id, NativeAdContent content)
    : unit_id_(std::move(unit_id)), content_(std::move(content)) {}

bool NativeAd::register_part(const char* part, engine::GameObject& object) {
    for (auto& r : registered_)
        if (r.object.get() == &object && r.part != part) return false;
    // Runs after the check above, so a refused call leaves the old registration alone. Registering
    // icon, headline, then icon again leaves the order headline, icon.
    std::erase_if(registered_, [&](const Registered& r) { return r.part == part; });
    registered_.push_back({part, object.handle()});
    auto* tracker = object.get_component<NativeAdClickTracker>();
    if (!tracker) tracker = &object.add_component<NativeAdClickTracker>();
    // The link is weak, so the object does not keep the ad alive. It works only if a shared_ptr
    // owns the ad.
    tracker->ad = weak_from_this();
    return true;
}

bool NativeAd::register_icon_image_object(engine::GameObject& object) {
    return register_part("icon", object);
}
bool NativeAd::register_ad_choices_logo_object(engine::GameObject& object) {
    return register_part("ad-choices", object);
}
bool NativeAd::register_headline_text_object(engine::GameObject& object) {
    return register_part("headline", object);
}
bool NativeAd::register_call_to_action_text_object(engine::GameObject& object) {
    return register_part("call-to-action", object);
}
bool NativeAd::register_advertiser_text_object(engine::GameObject& object) {
    return register_part("advertiser", object);
}

std::vector<std::string> NativeAd::registered_parts() const {
    std::vector<std::string> parts;
    for (auto& r : registered_) parts.push_back(r.part);
    return parts;
}

// Once set, the impression stays set. Handles whose object is gone are passed over.
void NativeAd::track_impression() {
    if (impression_) return;
    impression_ = std::any_of(registered_.begin(), registered_.end(), [](const Registered& r) {
        auto* object = r.object.get();
        return object && object->active_in_hierarchy();
    });
}

}  // namespace limo::adnet

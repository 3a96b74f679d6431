/*
 * Passes a click on to the ad, and drops it if the ad is gone.
 */
#include "platform/adnet/native_ad_click_tracker.h"

#include "platform/adnet/native_ad.h"

namespace limo::adnet {

void NativeAdClickTracker::on_pointer_click() {
    if (auto target = ad.lock()) target->record_click();
}

}  // namespace limo::adnet

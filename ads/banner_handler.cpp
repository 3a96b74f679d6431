/*
 * Drives the ad record's top banners: on_started hides the pair and schedules onadmobe only if
 * GameBannerT is on, and onadmobe looks up the record and checks that switch afresh.
 */
#include "ads/banner_handler.h"

#include "ads/ads_script.h"

namespace limo::ads {

void BannerHandler::on_started() {
    AdsScript* ads = AdsScript::instance.get();
    if (!ads) return;
    ads->Hide_TopLeftB();
    ads->Hide_TopRightB();
    if (ads->GameBannerT) invoke("onadmobe", 0.2, [this] { onadmobe(); });
}

void BannerHandler::onadmobe() {
    AdsScript* ads = AdsScript::instance.get();
    if (!ads) return;
    if (ads->GameBannerT && !ads->TBannerAdmobeOnly) {
        ads->Show_TopLeftB();
        ads->Show_TopRightB();
    } else if (ads->TBannerAdmobeOnly && ads->GameBannerT) {
        log("admobeonlyistrue");
        ads->Show_AdmobeOnlyTopBoth();
    }
}

}  // namespace limo::ads

/*
 * Hides this component's object on enabling, unless an ad record exists and requires consent.
 */
#include "ads/consent_setting.h"

#include "ads/ads_script.h"
#include "platform/engine/object.h"

namespace limo::ads {

void ConsentSetting::on_enabled() {
    const AdsScript* ads = AdsScript::instance.get();
    if (!ads || !ads->consent_required) object().set_active(false);
}

}  // namespace limo::ads

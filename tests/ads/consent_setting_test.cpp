#include "ads/consent_setting.h"

#include <gtest/gtest.h>

#include "tests/ads/ads_fixture.h"

namespace limo::ads::testing {
namespace {

// The settings' switch shows each time the settings open, and only while the ad layer asks for consent.
TEST(ConsentSetting, TheSwitchShowsOnlyWhileConsentIsAskedFor) {
    for (const bool asked : {false, true}) {
        SCOPED_TRACE(asked ? "asked" : "not asked");
        AdsWorld world{[] {
            AdsWorld::Options o;
            o.game_test = true;
            return o;
        }()};
        world.start();
        world.ads->consent_required = asked;
        auto& panel = world.engine.scenes().active()->create("SettingsPanel");
        auto& button = panel.create_child("PersonalisedAds");
        button.add_component<ConsentSetting>();
        panel.set_active(false);
        panel.set_active(true);  // the settings open
        EXPECT_EQ(button.active_self(), asked);
    }
}

}  // namespace
}  // namespace limo::ads::testing

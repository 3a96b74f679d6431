#include "ads/ads_script.h"

#include <chrono>
#include <string>

#include "ads/ads_script_parts.h"
#include "platform/adnet/ad_screen.h"
#include "platform/engine/engine.h"

namespace limo::ads {

engine::Weak<AdsScript> AdsScript::instance;

namespace {

// With repeatable loads (the headless runner, tests) the engine awaits the fetch at the end of the
// start-up frame, so its outcome is always handled on the next frame whatever the network's speed;
// otherwise it comes when it comes, as on a device.
adnet::RemoteConfig::PostToMain config_delivery(AdsScript& a) {
    const adnet::RemoteConfigOptions& o = a.remote_config_options;
    return a.engine().post_awaited(o.connect_timeout + o.total_timeout + std::chrono::seconds(2));
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Start-up

void AdsScript::on_created() {
    auto& prefs = engine().prefs();
    const int start = prefs.get_int("start");
    log(std::to_string(start) + "this is playerprefs values");
    if (start == 0) Parts::seed_stored_ids(*this);
    Parts::read_stored_ids(*this);

    if (GameTest) {
        FacebookOn = false;
    } else {
        remote_config_ = std::make_shared<adnet::RemoteConfig>(remote_config_options, config_delivery(*this),
                                                               engine().log());
        // The record outlives every scene and owns the client, so the handler can hold it plainly.
        remote_config_->fetch({}, {},
                              [this](const adnet::ConfigResponse& response) { ConfigureBool(response); });
    }

    instance = engine::GameObject::weak(this);
    engine().scenes().keep_alive(object());
    Parts::report_slots(*this);

    if (!GameTest) {
        auto& secondary = engine().service<adnet::SecondaryAdNetwork>();
        width = secondary.screen_width();
        height = secondary.screen_height();
        center = width * 0.5;
    }

    Parts::fill_working_ids(*this);

    if (!GameTest) engine().service<adnet::SecondaryAdNetwork>().initialize();
    engine().service<adnet::PrimaryAdNetwork>().initialize([](const adnet::InitializationStatus&) {});

    AdsOn = false;
    // A publisher who asks for consent: nothing is requested before the player has chosen.
    if (prefs.get_int("ConsentRequired") == 1) consent_required = true;
    if (consent_required) Parts::hand_consent_to_networks(*this);
    if (consent_required && consent() == adnet::AdConsent::Unknown)
        Parts::ask_for_consent(*this, true);
    else if (!GameTest)
        LoadAllAds();
    invoke("LoadScene", 3.0, [this] { LoadScene(); });
}

void AdsScript::on_destroyed() {
    if (auto* screen = engine().find_service<adnet::AdScreen>()) {
        screen->set_slot_report({});
        screen->set_consent_report({});
    }
}

void AdsScript::LoadScene() {
    Show_TopRightB();
    Show_TopLeftB();
    engine().scenes().load(1);
}

}  // namespace limo::ads

#include "ads/ads_script.h"

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "platform/adnet/ad_screen.h"
#include "platform/engine/engine.h"

namespace limo::ads {

engine::Weak<AdsScript> AdsScript::instance;

// ---------------------------------------------------------------------------------------------------------
// Start-up

void AdsScript::on_created() {
    auto& prefs = engine().prefs();
    const int start = prefs.get_int("start");
    log(std::to_string(start) + "this is playerprefs values");
    if (start == 0) seed_stored_ids();
    read_stored_ids();

    if (GameTest) {
        FacebookOn = false;
    } else {
        remote_config_ =
            std::make_shared<adnet::RemoteConfig>(remote_config_options, config_delivery(), engine().log());
        // The record outlives every scene and owns the client, so the handler can hold it plainly.
        remote_config_->fetch({}, {},
                              [this](const adnet::ConfigResponse& response) { ConfigureBool(response); });
    }

    instance = engine::GameObject::weak(this);
    engine().scenes().keep_alive(object());
    report_slots();

    if (!GameTest) {
        auto& secondary = engine().service<adnet::SecondaryAdNetwork>();
        width = secondary.screen_width();
        height = secondary.screen_height();
        center = width * 0.5;
    }

    fill_working_ids();

    if (!GameTest) engine().service<adnet::SecondaryAdNetwork>().initialize();
    engine().service<adnet::PrimaryAdNetwork>().initialize([](const adnet::InitializationStatus&) {});

    AdsOn = false;
    // A publisher who asks for consent: nothing is requested before the player has chosen.
    if (prefs.get_int("ConsentRequired") == 1) consent_required = true;
    if (consent_required) hand_consent_to_networks();
    if (consent_required && consent() == adnet::AdConsent::Unknown)
        ask_for_consent(true);
    else if (!GameTest)
        LoadAllAds();
    invoke("LoadScene", 3.0, [this] { LoadScene(); });
}

// With repeatable loads (the headless runner, tests) the engine awaits the fetch at the end of the
// start-up frame, so its outcome is always handled on the next frame whatever the network's speed;
// otherwise it comes when it comes, as on a device.
adnet::RemoteConfig::PostToMain AdsScript::config_delivery() {
    return engine().post_awaited(remote_config_options.connect_timeout + remote_config_options.total_timeout +
                                 std::chrono::seconds(2));
}

void AdsScript::on_destroyed() {
    if (auto* screen = engine().find_service<adnet::AdScreen>()) {
        screen->set_slot_report({});
        screen->set_consent_report({});
    }
}

// The runner's `ads` command lists every loaded flag under its own name, in the order of the tables.
void AdsScript::report_slots() {
    engine().service<adnet::AdScreen>().set_slot_report([self = engine::GameObject::weak(this)] {
        std::vector<std::pair<std::string, bool>> flags;
        const AdsScript* a = self.get();
        if (!a) return flags;
        a->slot_flags(flags);
        return flags;
    });
}

void AdsScript::LoadScene() {
    Show_TopRightB();
    Show_TopLeftB();
    engine().scenes().load(1);
}

}  // namespace limo::ads

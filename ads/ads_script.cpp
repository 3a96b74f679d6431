#include "ads/ads_script.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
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
        width = secondary().screen_width();
        height = secondary().screen_height();
        center = width * 0.5;
    }

    fill_working_ids();

    if (!GameTest) secondary().initialize();
    primary().initialize([](const adnet::InitializationStatus&) {});

    AdsOn = false;
    if (!GameTest) LoadAllAds();
    invoke("LoadScene", 3.0, [this] { LoadScene(); });
}

namespace {

// Holds the fetch's outcome between the worker and the main thread.
struct FetchMailbox {
    std::mutex mutex;
    std::condition_variable posted;
    std::vector<std::function<void()>> outcome;
    bool waiting = true;
};

}  // namespace

// With repeatable loads (the headless runner, tests) the end of the start-up frame waits for the fetch, so
// its outcome is always handled on the next frame whatever the network's speed; otherwise it comes when it
// comes, as on a device.
adnet::RemoteConfig::PostToMain AdsScript::config_delivery() {
    engine::Engine& e = engine();
    if (!e.options().deterministic_loads) return [&e](std::function<void()> fn) { e.post(std::move(fn)); };

    auto mailbox = std::make_shared<FetchMailbox>();
    const auto longest =
        remote_config_options.connect_timeout + remote_config_options.total_timeout + std::chrono::seconds(2);
    e.add_frame_end_listener([mailbox, longest, &e] {
        std::unique_lock lock(mailbox->mutex);
        if (!mailbox->waiting) return;
        mailbox->posted.wait_for(lock, longest, [&] { return !mailbox->outcome.empty(); });
        mailbox->waiting = false;
        for (auto& fn : mailbox->outcome) e.post(std::move(fn));
        mailbox->outcome.clear();
    });
    return [mailbox, &e](std::function<void()> fn) {
        std::lock_guard lock(mailbox->mutex);
        if (!mailbox->waiting) {
            e.post(std::move(fn));
            return;
        }
        mailbox->outcome.push_back(std::move(fn));
        mailbox->posted.notify_all();
    };
}

void AdsScript::on_destroyed() {
    if (auto* screen = engine().find_service<adnet::AdScreen>()) screen->set_slot_report({});
}

// The runner's `ads` command lists every loaded flag under its own name, in the order of the tables.
void AdsScript::report_slots() {
    engine().service<adnet::AdScreen>().set_slot_report([self = engine::GameObject::weak(this)] {
        std::vector<std::pair<std::string, bool>> flags;
        const AdsScript* a = self.get();
        if (!a) return flags;
        a->banner_flags(flags);
        a->full_screen_flags(flags);
        return flags;
    });
}

void AdsScript::LoadAllAds() {
    request_position(Position::TopLeft);
    request_fb_family(Family::Left);
    request_position(Position::TopRight);
    request_fb_family(Family::Right);
    request_position(Position::BottomLeftLarge);
    request_fb_family(Family::LeftLarge);
    request_position(Position::BottomRightLarge);
    request_fb_family(Family::RightLarge);
    Request_Interstitial();
}

void AdsScript::LoadScene() {
    Show_TopRightB();
    Show_TopLeftB();
    engine().scenes().load(1);
}

}  // namespace limo::ads

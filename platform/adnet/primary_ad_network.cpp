/*
 * Settles the primary network's loads at the end of each frame and passes on their events.
 * Functions given to post() run from the engine's queue, while a filled native load goes through
 * raise_native_loaded(), on a thread of its own where threads exist. Queued functions check alive_
 * before they run, and two mutexes guard the native content and the list of running event threads.
 */
#include "platform/adnet/primary_ad_network.h"

#include "platform/adnet/ad_screen.h"
#include "platform/adnet/published_test_ids.h"
#include "platform/engine/compat.h"
#include "platform/engine/engine.h"

namespace limo::adnet {

namespace {
constexpr std::uint64_t kPrimarySeedSalt = 0x5052494d41525931ULL;  // see SimulatedAdNetwork
}  // namespace

PrimaryAdNetwork::PrimaryAdNetwork(engine::Engine& engine)
    : SimulatedAdNetwork(engine, 1.0, 0.004, kPrimarySeedSalt) {
    frame_end_ = engine_.add_frame_end_listener([this] { on_frame_end(); });
}

PrimaryAdNetwork::~PrimaryAdNetwork() {
    // Joining comes first, since a handler may still be using the network and destroying an
    // unjoined thread ends the program. Releasing alive_ then turns functions still queued by
    // post() into no-ops.
    join_native_threads();
    alive_.reset();
}

void PrimaryAdNetwork::initialize(std::function<void(const InitializationStatus&)> on_complete) {
    initialized_ = true;
    if (on_complete) post([on_complete = std::move(on_complete)] { on_complete(InitializationStatus{}); });
}

std::shared_ptr<PrimaryBanner> PrimaryAdNetwork::create_banner(std::string unit_id, AdSize size,
                                                               AdPosition position) {
    return std::make_shared<PrimaryBanner>(*this, std::move(unit_id), size, position);
}

std::shared_ptr<PrimaryInterstitial> PrimaryAdNetwork::create_interstitial(std::string unit_id) {
    return std::make_shared<PrimaryInterstitial>(*this, std::move(unit_id));
}

std::shared_ptr<NativeAdLoader> PrimaryAdNetwork::create_native_ad_loader(std::string unit_id) {
    // The loader must be owned by a shared_ptr: its load() relies on weak_from_this(), which is
    // empty otherwise, and the outcome would be dropped.
    return std::make_shared<NativeAdLoader>(*this, std::move(unit_id));
}

void PrimaryAdNetwork::set_native_content(NativeAdContent content) {
    std::lock_guard lock(native_mutex_);
    native_content_ = std::move(content);
}

// Returns a copy made under the lock. A loader asks for it when its load is settled, so content
// set while the load is pending still applies.
NativeAdContent PrimaryAdNetwork::native_content() const {
    std::lock_guard lock(native_mutex_);
    return native_content_;
}

void PrimaryAdNetwork::schedule_load(const std::string& unit_id,
                                     std::function<void(const LoadOutcome&)> deliver) {
    loads_.schedule(unit_id, is_primary_test_id(unit_id), now(), std::move(deliver));
}

void PrimaryAdNetwork::post(std::function<void()> fn) {
    // The weak pointer is tested when the function runs, not when it is queued, because the
    // network may go in between.
    engine_.post([alive = std::weak_ptr<int>(alive_), fn = std::move(fn)] {
        if (!alive.expired()) fn();
    });
}

void PrimaryAdNetwork::raise_native_loaded(std::shared_ptr<NativeAdLoader> loader,
                                           std::shared_ptr<NativeAd> ad) {
    // Held weakly, so tracking does not keep alive an ad the game has dropped.
    native_ads_.push_back(ad);
    if (!LIMO_THREADS) {
        // No threads: raised here, at once, as a joined thread would have.
        loader->on_unified_native_ad_loaded.raise(*loader, NativeAdEventArgs{ad});
        return;
    }
    auto done = std::make_shared<std::atomic<bool>>(false);
    // The captured pointers keep loader and ad alive until the handler returns; `done` is set only
    // after that.
    std::thread thread([loader, ad, done] {
        loader->on_unified_native_ad_loaded.raise(*loader, NativeAdEventArgs{ad});
        done->store(true);
    });
    if (threading_ == NativeThreading::Joined) {
        thread.join();
        return;
    }
    std::lock_guard lock(threads_mutex_);
    threads_.push_back({std::move(thread), done});
}

void PrimaryAdNetwork::join_native_threads() {
    std::vector<EventThread> threads;
    {
        std::lock_guard lock(threads_mutex_);
        // Taken out under the lock but joined without it, so a long handler does not hold up
        // others that need the list.
        threads.swap(threads_);
    }
    for (auto& t : threads)
        if (t.thread.joinable()) t.thread.join();
}

void PrimaryAdNetwork::on_frame_end() {
    loads_.run_due(now());
    {
        // Reap event threads that have finished, so a long run does not collect them.
        std::lock_guard lock(threads_mutex_);
        std::erase_if(threads_, [](EventThread& t) {
            if (!t.done->load()) return false;
            // The handler has already returned, so this join hardly waits; it is still needed
            // before the entry is erased.
            t.thread.join();
            return true;
        });
    }
    // Comes after run_due, so an ad settled in this frame is checked at once. Ads leave the list
    // when they are gone or their impression is recorded.
    std::erase_if(native_ads_, [](const std::weak_ptr<NativeAd>& weak) {
        auto ad = weak.lock();
        if (!ad) return true;
        ad->track_impression();
        return ad->impression_recorded();
    });
}

}  // namespace limo::adnet

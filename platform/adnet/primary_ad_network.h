#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/adnet/ad_types.h"
#include "platform/adnet/native_ad.h"
#include "platform/adnet/native_ad_loader.h"
#include "platform/adnet/primary_banner.h"
#include "platform/adnet/primary_interstitial.h"
#include "platform/adnet/simulated_ad_network.h"
#include "platform/engine/subscription.h"

namespace limo::engine {
class Engine;
}

namespace limo::adnet {

class AdScreen;

// The primary display network, simulated: banners at anchors, interstitials and native ads. An engine
// service (engine.service<PrimaryAdNetwork>()). Its events come on the main thread through the engine's
// main-thread queue, except the native ad's loaded event, which comes on a thread of the network's own.
// Loads take the inventory's delay in unscaled engine time and are settled at the end of a frame; their
// events arrive during the next frame.
class PrimaryAdNetwork : public SimulatedAdNetwork {
  public:
    // When the main thread waits for a native ad's event thread.
    enum class NativeThreading {
        // At once, where the load is settled (end of a frame): the handler has run before anything else
        // happens, so runs are repeatable and no handler outlives the scene it writes to.
        Joined,
        // Never, until join_native_threads() or the network goes: the event races the frame loop, as on a
        // device. Join before the handler's owner is destroyed.
        Free,
    };

    explicit PrimaryAdNetwork(engine::Engine& engine);
    ~PrimaryAdNetwork();

    // Starts the network; `on_complete` runs on the main thread during the next frame. Loads work without it.
    void initialize(std::function<void(const InitializationStatus&)> on_complete = {});

    std::shared_ptr<PrimaryBanner> create_banner(std::string unit_id, AdSize size, AdPosition position);
    std::shared_ptr<PrimaryInterstitial> create_interstitial(std::string unit_id);
    std::shared_ptr<NativeAdLoader> create_native_ad_loader(std::string unit_id);

    // What the next native ads carry.
    void set_native_content(NativeAdContent content);

    void set_native_threading(NativeThreading threading) { threading_ = threading; }
    // Waits for every native event thread started so far.
    void join_native_threads();

    // For the network's ad objects.
    void schedule_load(const std::string& unit_id, std::function<void(const LoadOutcome&)> deliver);
    // Runs `fn` on the main thread during the next frame.
    void post(std::function<void()> fn);
    void raise_native_loaded(std::shared_ptr<NativeAdLoader> loader, std::shared_ptr<NativeAd> ad);
    NativeAdContent native_content() const;

  private:
    struct EventThread {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    void on_frame_end();

    NativeThreading threading_ = NativeThreading::Joined;
    mutable std::mutex native_mutex_;
    NativeAdContent native_content_;
    std::vector<std::weak_ptr<NativeAd>> native_ads_;
    std::mutex threads_mutex_;
    std::vector<EventThread> threads_;
    // Last, so the listener goes before the members it uses.
    engine::Subscription frame_end_;
};

}  // namespace limo::adnet

#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/adnet/ad_load_queue.h"
#include "platform/adnet/ad_types.h"
#include "platform/engine/subscription.h"

namespace limo::engine {
class Engine;
}

namespace limo::adnet {

class AdScreen;

// Options of a show: the result callback, called on the main thread once the video has gone.
struct ShowOptions {
    std::function<void(ShowResult result)> result_callback;
};

// The video network, simulated. An engine service (engine.service<VideoAdNetwork>()). Once initialised
// with a game id it loads each of its placements ("video", the default, and "rewardedVideo"; more with
// add_placement) and loads a placement again after each show. In test mode every placement fills.
// A video stays on screen until closed: with the runner's close-ad, or with its close button (which only
// shows once it has run its length), it is Finished; left earlier with the back key it is Skipped; a show
// of a placement that is not ready is Failed at once.
class VideoAdNetwork {
  public:
    explicit VideoAdNetwork(engine::Engine& engine);
    ~VideoAdNetwork();
    VideoAdNetwork(const VideoAdNetwork&) = delete;
    VideoAdNetwork& operator=(const VideoAdNetwork&) = delete;

    // Starts the network; an empty game id is refused (nothing ever becomes ready). Only the first call
    // counts.
    void initialize(std::string game_id, bool test_mode);
    bool initialized() const { return initialized_; }
    const std::string& game_id() const { return game_id_; }
    bool test_mode() const { return test_mode_; }

    // Whether the default placement (or `placement`) has a video ready.
    bool is_ready() const;
    bool is_ready(const std::string& placement) const;
    // Shows the default placement (or `placement`). Refused silently, with no result, while one of this
    // network's videos is up.
    void show();
    void show(const std::string& placement, ShowOptions options = {});
    bool is_showing() const { return showing_.active; }

    // Makes the network load `placement` too.
    void add_placement(const std::string& placement);

    const AdInventory& inventory() const { return loads_.inventory(); }
    void set_inventory(AdInventory inventory) { loads_.set_inventory(std::move(inventory)); }
    void set_fill_rate(double rate) { loads_.set_fill_rate(rate); }
    void set_load_delay(double seconds) { loads_.set_load_delay(seconds); }
    // The player's consent about personalised ads, sent with every request from now on.
    void set_consent(AdConsent consent) { loads_.set_consent(consent); }
    AdConsent consent() const { return loads_.consent(); }
    // How many requests carried `consent`.
    int requests_with(AdConsent consent) const { return loads_.requests_with(consent); }
    // Holds every request until the player has chosen; letting go sends the held ones.
    void hold_requests(bool on);
    double video_length() const { return video_length_; }
    void set_video_length(double seconds) { video_length_ = seconds; }

  private:
    struct Placement {
        bool ready = false;
        bool loading = false;
        std::uint64_t serial = 0;
    };
    struct Showing {
        bool active = false;
        std::string placement;
        double started = 0;
        std::function<void(ShowResult)> callback;
    };
    void load_placement(const std::string& name);
    void close(bool by_command);
    double now() const;

    engine::Engine& engine_;
    AdScreen& screen_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    AdLoadQueue loads_;
    bool initialized_ = false;
    std::string game_id_;
    bool test_mode_ = false;
    std::map<std::string, Placement> placements_;
    Showing showing_;
    double video_length_ = 30;
    // Last, so the listener goes before the members it uses.
    engine::Subscription frame_end_;
};

}  // namespace limo::adnet

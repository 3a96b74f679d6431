#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/adnet/ad_types.h"
#include "platform/adnet/simulated_ad_network.h"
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
class VideoAdNetwork : public SimulatedAdNetwork {
  public:
    explicit VideoAdNetwork(engine::Engine& engine);
    ~VideoAdNetwork();

    // Starts the network; an empty game id is refused (nothing ever becomes ready). Only the first call
    // counts.
    void initialize(std::string game_id, bool test_mode);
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

    std::string game_id_;
    bool test_mode_ = false;
    std::map<std::string, Placement> placements_;
    Showing showing_;
    double video_length_ = 30;
    // Last, so the listener goes before the members it uses.
    engine::Subscription frame_end_;
};

}  // namespace limo::adnet

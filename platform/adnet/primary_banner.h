#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/adnet/ad_event.h"
#include "platform/adnet/ad_load_queue.h"
#include "platform/adnet/ad_types.h"
#include "platform/ui/types.h"

namespace limo::adnet {

class PrimaryAdNetwork;

// A banner of the primary network, placed by the network at its anchor. It is visible from creation (it
// appears once an ad has loaded) until hidden; hidden, it keeps its ad. Made by
// PrimaryAdNetwork::create_banner; dropping the last reference destroys it.
class PrimaryBanner : public std::enable_shared_from_this<PrimaryBanner> {
  public:
    PrimaryBanner(PrimaryAdNetwork& network, std::string unit_id, AdSize size, AdPosition position);
    ~PrimaryBanner();
    PrimaryBanner(const PrimaryBanner&) = delete;
    PrimaryBanner& operator=(const PrimaryBanner&) = delete;

    const std::string& unit_id() const { return unit_id_; }
    AdSize size() const { return size_; }
    AdPosition position() const { return position_; }
    // Where it sits on the 1280 x 720 reference screen.
    ui::Rect rect() const;

    // Asks for an ad; on_loaded or on_failed_to_load follows on the main thread after the load delay. A
    // newer load supersedes one still in flight.
    void load(const AdRequest& request = {});
    void show();
    void hide();
    // Takes it off the screen for good; it raises no more events.
    void destroy();

    bool is_loaded() const { return loaded_; }
    bool is_visible() const { return visible_; }
    bool is_destroyed() const { return destroyed_; }
    // True when the player sees it: loaded, visible and not destroyed.
    bool on_screen() const;

    // Main thread, from the engine's main-thread queue.
    AdEvent<PrimaryBanner&, const AdEventArgs&> on_loaded;
    AdEvent<PrimaryBanner&, const AdFailedToLoadArgs&> on_failed_to_load;

  private:
    void complete_load(std::uint64_t serial, const LoadOutcome& outcome);
    void update_screen();

    PrimaryAdNetwork* network_;
    std::weak_ptr<void> network_alive_;
    std::string unit_id_;
    AdSize size_;
    AdPosition position_;
    std::uint64_t load_serial_ = 0;
    bool loaded_ = false;
    bool visible_ = true;
    bool destroyed_ = false;
};

}  // namespace limo::adnet

#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/adnet/ad_event.h"
#include "platform/adnet/ad_load_queue.h"
#include "platform/adnet/ad_types.h"

namespace limo::adnet {

class PrimaryAdNetwork;

// A full-screen ad of the primary network. One ad per load: once shown it is no longer loaded. Made by
// PrimaryAdNetwork::create_interstitial; dropping the last reference destroys it (and closes it, silently,
// if it is on screen).
class PrimaryInterstitial : public std::enable_shared_from_this<PrimaryInterstitial> {
  public:
    PrimaryInterstitial(PrimaryAdNetwork& network, std::string unit_id);
    ~PrimaryInterstitial();
    PrimaryInterstitial(const PrimaryInterstitial&) = delete;
    PrimaryInterstitial& operator=(const PrimaryInterstitial&) = delete;

    const std::string& unit_id() const { return unit_id_; }

    // Asks for an ad; on_loaded or on_failed_to_load follows on the main thread after the load delay.
    void load(const AdRequest& request = {});
    bool is_loaded() const { return loaded_ && !destroyed_; }
    // Covers the screen when loaded, unless a full-screen ad of this network is already up (then nothing
    // happens, silently). It stays up until closed; on_closed follows the close.
    void show();
    void destroy();
    bool is_showing() const { return showing_; }

    // Main thread, from the engine's main-thread queue.
    AdEvent<PrimaryInterstitial&, const AdEventArgs&> on_loaded;
    AdEvent<PrimaryInterstitial&, const AdFailedToLoadArgs&> on_failed_to_load;
    AdEvent<PrimaryInterstitial&, const AdEventArgs&> on_opening;
    AdEvent<PrimaryInterstitial&, const AdEventArgs&> on_clicked;
    AdEvent<PrimaryInterstitial&, const AdEventArgs&> on_closed;

  private:
    void complete_load(std::uint64_t serial, const LoadOutcome& outcome);
    void raise_later(AdEvent<PrimaryInterstitial&, const AdEventArgs&> PrimaryInterstitial::*event);

    PrimaryAdNetwork* network_;
    std::weak_ptr<void> network_alive_;
    std::string unit_id_;
    std::uint64_t load_serial_ = 0;
    bool loaded_ = false;
    bool showing_ = false;
    bool destroyed_ = false;
};

}  // namespace limo::adnet

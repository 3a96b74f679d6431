#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/adnet/ad_load_queue.h"
#include "platform/adnet/ad_screen.h"
#include "platform/adnet/secondary_ad.h"

namespace limo::adnet {

// A full-screen ad of the secondary network (interstitial or rewarded video). One ad per load: once
// shown it is no longer valid. It stays on screen until closed; closing raises on_closed and then
// on_activity_destroyed. If its screen goes without a close (SecondaryAdNetwork::destroy_activity), only
// on_activity_destroyed is raised.
class SecondaryFullScreenAd : public SecondaryAd {
  public:
    SecondaryFullScreenAd(SecondaryAdNetwork& network, std::string placement_id,
                          AdScreen::FullScreenKind kind);
    ~SecondaryFullScreenAd() override;

    // Handlers, run by the dispatcher.
    std::function<void()> on_loaded;
    std::function<void(const std::string& error)> on_failed;
    std::function<void()> on_impression;
    std::function<void()> on_clicked;
    std::function<void()> on_closed;
    std::function<void()> on_activity_destroyed;

    // Asks for an ad; on_loaded or on_failed follows after the load delay.
    void load();
    // Loaded and not yet shown.
    bool is_valid() const { return loaded_ && !shown_ && !is_disposed(); }
    // Covers the screen when valid, unless a full-screen ad of this network is already up (then nothing
    // happens, silently); on_impression follows. Returns whether it showed.
    bool show();
    bool is_showing() const { return showing_; }

    // For the network: its screen went without a close.
    void end_without_close();

  protected:
    // Called when it closes, before on_closed is queued; `watched` tells whether it ran to its end.
    virtual void on_close(bool /*watched*/) {}
    double shown_at() const { return shown_at_; }

  private:
    void complete_load(std::uint64_t serial, const LoadOutcome& outcome);
    void close(AdScreen::CloseReason reason);
    void on_dispose() override;

    AdScreen::FullScreenKind kind_;
    std::uint64_t load_serial_ = 0;
    bool loaded_ = false;
    bool shown_ = false;
    bool showing_ = false;
    double shown_at_ = 0;
};

}  // namespace limo::adnet

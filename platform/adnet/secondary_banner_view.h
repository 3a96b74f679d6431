#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/adnet/ad_load_queue.h"
#include "platform/adnet/ad_types.h"
#include "platform/adnet/secondary_ad.h"
#include "platform/ui/types.h"

namespace limo::adnet {

// A banner view of the secondary network. It is placed by the game at x, y (and width, height) in the
// network's layout units (see SecondaryAdNetwork::screen_width), x from the left and y from the top edge.
// The network has no hide: disposing of the view takes it off the screen. Made by
// SecondaryAdNetwork::create_banner_view.
class SecondaryBannerView : public SecondaryAd {
  public:
    SecondaryBannerView(SecondaryAdNetwork& network, std::string placement_id, SecondaryBannerSize size);
    ~SecondaryBannerView() override;

    SecondaryBannerSize size() const { return size_; }

    // Handlers, run by the dispatcher.
    std::function<void()> on_loaded;
    std::function<void(const std::string& error)> on_failed;
    std::function<void()> on_impression;
    std::function<void()> on_clicked;

    // Asks for an ad; on_loaded or on_failed follows after the load delay.
    void load();
    bool is_loaded() const { return loaded_; }
    // Shows the loaded view at (x, y) with the size's own width and height (the full layout width by 50, or
    // 300 by 250); false, and nothing shown, when it has not loaded or is disposed.
    bool show(double x, double y);
    bool show(double x, double y, double width, double height);
    bool on_screen() const;
    // Where it is shown, in layout units (meaningful while on_screen()).
    ui::Rect layout_rect() const { return layout_; }

  private:
    void complete_load(std::uint64_t serial, const LoadOutcome& outcome);
    void on_dispose() override;

    SecondaryBannerSize size_;
    std::uint64_t load_serial_ = 0;
    bool loaded_ = false;
    bool shown_ = false;
    bool impression_ = false;
    ui::Rect layout_;
};

}  // namespace limo::adnet

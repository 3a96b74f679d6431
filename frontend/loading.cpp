#include "frontend/loading.h"

#include <fmt/format.h>
#include <cmath>
#include <memory>

#include "ads/ads_script.h"
#include "ads/scene_names.h"
#include "platform/engine/engine.h"
#include "platform/ui/elements.h"

namespace limo::frontend {

namespace {
constexpr double kFillPerSecond = 0.1;
constexpr float kActivationProgress = 0.9f;
}  // namespace

Loading::Loading(const Loading& other)
    : engine::Component(other),
      loadingScreen(other.loadingScreen),
      loadingSlider(other.loadingSlider),
      loadingText(other.loadingText),
      caption(other.caption),
      captionTitle(other.captionTitle),
      captionGoal(other.captionGoal),
      captionTip(other.captionTip) {}

void Loading::Scene(std::string leveName) {
    write_caption(leveName);
    start_routine(LoadScene(std::move(leveName)));
    loadingScreen->set_active(true);
    engine().assets().release_unused();
}

engine::Routine Loading::LoadScene(std::string name) {
    ++loads_running_;
    co_await engine::next_frame();
    // The callers store the level to play in the same call that starts the load, some after it.
    write_caption(name);
    std::shared_ptr<engine::AsyncLoad> load = engine().scenes().load_async(name);
    load->set_allow_activation(false);
    while (!load->is_done()) {
        if (load->failed()) {
            // The scene manager has already said why in the log. Take the screen down (unless another
            // load still runs behind it) so the player is not left behind a panel that swallows every tap.
            if (--loads_running_ == 0) loadingScreen->set_active(false);
            co_return;
        }
        loadingSlider->set_fill_amount(
            static_cast<float>(loadingSlider->fill_amount() + engine().time().delta * kFillPerSecond));
        loadingText->text = percent_text(loadingSlider->fill_amount());
        if (load->progress() >= kActivationProgress && loadingSlider->fill_amount() == 1.0f)
            load->set_allow_activation(true);
        co_await engine::next_frame();
    }
    --loads_running_;
}

void Loading::write_caption(const std::string& name) {
    if (!caption) return;
    Caption c = caption(engine(), name);
    for (auto [element, words] :
         {std::pair{captionTitle, &c.title}, {captionGoal, &c.goal}, {captionTip, &c.tip}})
        if (element) element->text = std::move(*words);
}

void Loading::SimpleLoading() {
    loadingScreen->set_active(true);
    engine().scenes().load(scene_names::kMainmenu);
}

// The ad layer is absent only when a screen runs without the start-up scene (tests).
void Loading::_CallBanner() {
    if (auto* ads = ads::AdsScript::instance.get()) {
        ads->Show_TopRightB();
        ads->Show_TopLeftB();
    }
}

void Loading::_CallNative() {
    if (auto* ads = ads::AdsScript::instance.get()) ads->LevelComplete();
}

std::string Loading::percent_text(float fill_amount) {
    // Halves round away from zero, as the game's number format does ("F0"), not to even.
    return fmt::format("<size=35>{0}%</size>", std::lround(static_cast<double>(fill_amount) * 100.0));
}

}  // namespace limo::frontend

/*
 * Three views share one set of objects: the menu row, the quit panel and the settings panel. Each
 * switching method sets the row, both panels and the background outright instead of toggling them,
 * so the result is the same whichever view was showing. The button handlers go through
 * click_sound, which needs the source that on_started takes from the top bar, so the start must
 * come first.
 */
#include "frontend/ui_handler.h"

#include "ads/ads_script.h"
#include "frontend/app_controller.h"
#include "platform/engine/engine.h"
#include "platform/media/application.h"
#include "platform/media/audio.h"
#include "platform/media/keyboard.h"
#include "platform/ui/elements.h"

namespace limo::frontend {

UIHandler::UIHandler(engine::GameObject* bottomButtons_in, engine::GameObject* topBar_in,
                     engine::GameObject* panels_in, ui::Image* bg_in, std::array<std::string, 2> bgSprite_in,
                     OutsidePages pages)
    : bottomButtons(bottomButtons_in),
      topBar(topBar_in),
      panels(panels_in),
      bg(bg_in),
      bgSprite(std::move(bgSprite_in)),
      pages_(std::move(pages)) {}

void UIHandler::on_started() {
    source = topBar->get_component<media::AudioSource>();
    // The ad layer is absent only when the menu runs without the start-up scene (tests).
    if (auto* ads = ads::AdsScript::instance.get()) {
        ads->Show_TopRightB();
        ads->Show_TopLeftB();
    }
}

void UIHandler::on_frame() {
    // On the key going down, not while it is held: holding it must not reopen the panel and ask for an
    // interstitial on every frame.
    if (engine().service<media::Keyboard>().went_down(media::Key::Escape)) {
        click_sound();
        Quit_panel();
    }
}

void UIHandler::Quit_panel() {
    click_sound();
    bg->sprite = bgSprite[0];
    bottomButtons->set_active(false);
    panels->child(0).set_active(true);
    panels->child(1).set_active(false);
    // Of the three views only this one asks for an interstitial; without an ad layer the panel
    // still opens.
    if (auto* ads = ads::AdsScript::instance.get()) ads->LevelComplete();
}

void UIHandler::Setting_Panel() {
    click_sound();
    bg->sprite = bgSprite[0];
    bottomButtons->set_active(false);
    panels->child(0).set_active(false);
    panels->child(1).set_active(true);
}

void UIHandler::MainMenu() {
    click_sound();
    bottomButtons->set_active(true);
    // Both panels are hidden without asking which was up, so this one handler leads back from
    // either.
    panels->child(0).set_active(false);
    panels->child(1).set_active(false);
    bg->sprite = bgSprite[1];
}

void UIHandler::ApplicationQuit() {
    click_sound();
    engine().service<media::Application>().quit();
}

void UIHandler::MG() {
    open_page(pages_.more_games);
}
void UIHandler::RU() {
    open_page(pages_.rate_us);
}
void UIHandler::PP() {
    open_page(pages_.privacy);
}

void UIHandler::click_sound() {
    // The switch is read at each click, so a press of the sound button counts from the next click
    // without notifying this class.
    if (AppController::isSound) source->play();
}

void UIHandler::open_page(const std::string& address) {
    click_sound();
    engine().service<media::Application>().open_url(address);
}

}  // namespace limo::frontend

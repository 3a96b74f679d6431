/*
 * Builds the main menu as one object tree and then wires it. Visible parts hang under a canvas in
 * groups: top bar, bottom buttons and panels. The components that act on them sit on the separate
 * "UIHandler" object, which receives pointers to those groups. Button presses go through bound
 * closures to the handler, the loading screen, the two sound toggles or the ad record. Widgets
 * therefore have to exist before the components that point at them, and those components before
 * the closures that capture them.
 */
#include "scenes/mainmenu_scene.h"

#include <array>
#include <string_view>

#include "ads/admob.h"
#include "ads/ads_script.h"
#include "ads/consent_setting.h"
#include "ads/scene_names.h"
#include "frontend/full_screen_option.h"
#include "frontend/loading.h"
#include "frontend/sound_manager.h"
#include "frontend/ui_handler.h"
#include "game/outside_pages.h"
#include "platform/engine/scene.h"
#include "platform/media/audio.h"
#include "platform/ui/elements.h"
#include "scenes/loading_screen.h"
#include "scenes/ui_kit.h"

namespace limo::scenes {

using frontend::UIHandler;

namespace {

// The native ad panel sits apart from the object that fills it, which keeps ticking while it is hidden.
void add_native_ad_panel(engine::GameObject& canvas) {
    // Rects are in canvas coordinates even for children: the panel repeats its parent's rect, and
    // the icon at 40, 130 lies 20 in from the panel's corner at 20, 110.
    auto& native_ad = ui_object(canvas, "NativeAd", {20, 110, 300, 420});
    auto& ad_panel = ui_object(native_ad, "AdNativePanel", {20, 110, 300, 420});
    ad_panel.add_component<ui::Panel>(false, ui::Color{1, 1, 1, 1});
    auto& native = native_ad.add_component<ads::Admob>();
    native.adNativePanel = &ad_panel;
    native.adIcon = &ui_object(ad_panel, "Icon", {40, 130, 100, 100}).add_component<ui::RawImage>();
    native.adChoices = &ui_object(ad_panel, "AdChoices", {290, 115, 24, 24}).add_component<ui::RawImage>();
    native.adHeadline = &text(ad_panel, "Headline", {150, 140, 160, 80}, "", 22);
    native.adAdvertiser = &text(ad_panel, "Advertiser", {40, 250, 260, 50}, "", 18);
    // These texts start empty and the two images without a picture; `Admob` gets pointers to them,
    // so they must live as long as it does.
    native.adCallToAction = &text(ad_panel, "CallToAction", {60, 440, 220, 70}, "", 24);
    // With native ads switched off, the bottom-left large banner stands in for the panel.
    native.BottomLeft = true;
}

// Menu music; its toggle and the sound toggle each pause and play the source they sit with.
void add_music_and_sound_toggles(engine::Scene& scene, engine::GameObject& top_bar, ui::Button& music_button,
                                 ui::Button& sound_button) {
    // Music has an object to itself, so its toggle works on this source and leaves the click sound
    // alone.
    auto& music = scene.create("Music");
    auto& music_source = music.add_component<media::AudioSource>();
    music_source.clip = "menu_music";
    music_source.loop = true;
    music_source.play_on_enable = true;
    auto set_toggle_looks = [&](frontend::SoundManager& m) {
        m.sprite = "music_off";
        m.sprite1 = "sound_off";
        m.temp = "music_on";
        m.temp1 = "sound_on";
        m.btn = &music_button.object();
        m.btn1 = &sound_button.object();
    };
    // Both toggles get the same sprites and both buttons; they differ in the object they sit on
    // and in which method is bound below.
    auto& music_toggle = music.add_component<frontend::SoundManager>();
    set_toggle_looks(music_toggle);
    auto& sound_toggle = top_bar.add_component<frontend::SoundManager>();
    set_toggle_looks(sound_toggle);
    // Capturing a reference by reference refers to the component itself, not to the local name, so
    // the closure stays valid after this function returns, for as long as the component exists.
    music_button.bind("_Music", [&music_toggle] { music_toggle._Music(); });
    sound_button.bind("_Sound", [&sound_toggle] { sound_toggle._Sound(); });
}

}  // namespace

// Layout first, then the components that need pointers into it, then the button bindings, and last
// the switching off of the two panels.
void build_mainmenu_scene(engine::Scene& scene) {
    // Kept outside the canvas, so hiding a group of widgets does not switch off the components
    // added to this object.
    auto& menu = scene.create("UIHandler");

    auto& canvas = scenes::canvas(scene, "Canvas", 0);

    auto& background = ui_object(canvas, "Background", ui::Rect::full_screen());
    // See-through, so the city drawn behind the menu shows.
    auto& bg =
        background.add_component<ui::Image>("bg_menu", ui::Color{1, 1, 1, 0.35f}, ui::ImageKind::Background);

    // The top bar carries the click sound of every menu button.
    auto& top_bar = ui_object(canvas, "TopBar", {0, 0, 1280, 90});
    top_bar.add_component<ui::Text>(kGameTitle, 48, ui::TextStyle::Title);
    // The sound toggle is added to this same object later, which makes this the source it pauses
    // and plays.
    auto& click = top_bar.add_component<media::AudioSource>();
    click.clip = "click";
    click.clip_length = 0.2f;

    auto& bottom_buttons = ui_object(canvas, "BottomButtons", {0, 560, 1280, 140});
    auto& play =
        button(bottom_buttons, "Play", {540, 570, 200, 120}, "Play", "btn_play").look(ui::ButtonRole::Action);
    auto& settings = button(bottom_buttons, "Settings", {300, 590, 200, 90}, "Settings", "btn_settings");
    auto& quit = button(bottom_buttons, "Quit", {780, 590, 200, 90}, "Quit", "btn_quit");
    // Up in the top-left, opposite the privacy button: the bottom-left corner is where the native panel's
    // large banner goes.
    auto& more_games = button(bottom_buttons, "MoreGames", {20, 100, 200, 50}, "More Games", "btn_more");
    auto& rate_us = button(bottom_buttons, "RateUs", {1020, 590, 220, 90}, "Rate Us", "btn_rate");
    // Like More Games, drawn near the top but a child of the bottom group, so it is shown and
    // hidden together with the row below.
    auto& privacy = button(bottom_buttons, "Privacy", {1100, 100, 160, 50}, "Privacy", "btn_privacy");

    auto& panels = ui_object(canvas, "Panels", {240, 120, 800, 440});
    // Spans x 340 to 940 and y 180 to 540, which keeps it clear of the native ad panel ending at x
    // 320 and of the bottom row starting at y 560. The settings panel uses the same rect.
    auto& quit_panel = panel(panels, "QuitPanel", {340, 180, 600, 360}, false);
    text(quit_panel, "Question", {390, 220, 500, 100}, "Do you want to quit?", 36);
    auto& quit_yes =
        button(quit_panel, "Yes", {400, 420, 200, 90}, "Yes", "btn_yes").look(ui::ButtonRole::Action);
    auto& quit_no = button(quit_panel, "No", {680, 420, 200, 90}, "No", "btn_no").look(ui::ButtonRole::Close);

    auto& settings_panel = panel(panels, "SettingsPanel", {340, 180, 600, 360}, false);
    title(settings_panel, "Title", {390, 200, 500, 70}, "Settings", 36);
    auto& music_button = button(settings_panel, "Music", {420, 300, 180, 110}, "Music", "music_on");
    auto& sound_button = button(settings_panel, "Sound", {680, 300, 180, 110}, "Sound", "sound_on");
    auto& settings_back =
        button(settings_panel, "Back", {540, 440, 200, 80}, "Back", "btn_back").look(ui::ButtonRole::Back);
    // Shown only while the ad layer asks the player about personalised ads.
    auto& consent =
        button(settings_panel, "PersonalisedAds", {360, 440, 170, 80}, "Personal ads", "btn_back");
    consent.object().add_component<ads::ConsentSetting>();
    // The ad record is looked up at each press instead of being captured, as it belongs to another
    // scene's object. When there is none, the press does nothing.
    consent.bind("ToggleConsent", [] {
        if (auto* record = ads::AdsScript::instance.get()) record->ToggleConsent();
    });

    add_native_ad_panel(canvas);

    add_music_and_sound_toggles(scene, top_bar, music_button, sound_button);

    // The image pair's second name is the one the background was created with above. The outside
    // pages go in by position: more games, rate us, privacy.
    auto& handler = menu.add_component<UIHandler>(
        &bottom_buttons, &top_bar, &panels, &bg, std::array<std::string, 2>{"bg_panels", "bg_menu"},
        UIHandler::OutsidePages{game::kOutsidePages.more_games, game::kOutsidePages.rate_us,
                                game::kOutsidePages.privacy});
    menu.add_component<frontend::FullScreenOption>();
    // Shares the menu object with the handler, while its overlay gets its own canvas at order 100,
    // above the menu's 0.
    auto& loading = add_loading_screen(scene, menu);

    // The scene name is given to `bind` as the argument and reaches the closure as `name`, so the
    // target is written once.
    play.bind("Scene", scene_names::kLevelSelection,
              [&loading](const std::string& name) { loading.Scene(name); });
    settings.bind("Setting_Panel", [&handler] { handler.Setting_Panel(); });
    quit.bind("Quit_panel", [&handler] { handler.Quit_panel(); });
    more_games.bind("MG", [&handler] { handler.MG(); });
    rate_us.bind("RU", [&handler] { handler.RU(); });
    privacy.bind("PP", [&handler] { handler.PP(); });
    quit_yes.bind("ApplicationQuit", [&handler] { handler.ApplicationQuit(); });
    // No and the settings panel's Back share one handler call, the return to the plain menu.
    quit_no.bind("MainMenu", [&handler] { handler.MainMenu(); });
    settings_back.bind("MainMenu", [&handler] { handler.MainMenu(); });

    // The menu opens on its own state: buttons up, both panels down.
    quit_panel.set_active(false);
    // The `Panels` group itself stays active; just the two panels inside it are switched off.
    settings_panel.set_active(false);
}

}  // namespace limo::scenes

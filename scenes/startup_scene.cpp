#include "scenes/startup_scene.h"

#include <cassert>

#include "ads/ad_ids.h"
#include "ads/ads_script.h"
#include "ads/banner_handler.h"
#include "ads/scene_names.h"
#include "ads/unity_ad_load.h"
#include "game/outside_pages.h"
#include "platform/engine/engine.h"
#include "platform/media/application.h"
#include "platform/ui/elements.h"
#include "scenes/mainmenu_scene.h"
#include "scenes/ui_kit.h"

namespace limo::scenes {

std::filesystem::path config_cache_file(const std::filesystem::path& data_dir) {
    // Without this check an empty folder would give the relative path "cache/remote-config.json",
    // placed under the working directory. With "/data" the result is
    // "/data/cache/remote-config.json".
    if (data_dir.empty()) return {};
    return data_dir / "cache" / "remote-config.json";
}

void build_startup_scene(engine::Scene& scene, const StartupSettings& settings) {
    // One root object for both: it is kept alive across loads with everything on it, and the loader is
    // added second so it is created after the record has read the stored ids.
    auto& root = scene.create("AdsManager");
    auto& ads = root.add_component<ads::AdsScript>();
    ads.isTest = settings.isTest;
    ads.GameTest = settings.GameTest;
    ads.remote_config_options.url =
        settings.config_url.empty() ? adnet::default_config_url(settings.asset_dir) : settings.config_url;
    ads.remote_config_options.cache_file = config_cache_file(settings.data_dir);
    ads.remote_config_options.connect_timeout = settings.connect_timeout;
    ads.remote_config_options.total_timeout = settings.total_timeout;

    const ads::AdIdTable& ids = ads::built_in_ad_ids();
    ads.MainAppId = ids.first_start_app;
    for (const auto& [stored_key, id] : ids.first_start) ads.stored_id(stored_key) = id;

    // What the player sees for the moment before the menu: the game's name and that it is starting.
    auto& splash = canvas(scene, "Splash", 0);
    title(splash, "Title", {340, 250, 600, 120}, kGameTitle, 72);
    text(splash, "Word", {440, 380, 400, 60}, "Starting up...", 30);

    // Asked only when the publisher wants consent and the player has not chosen yet; above every screen.
    auto& consent = canvas(scene, "ConsentCanvas", 100);
    auto& consent_panel = panel(consent, "ConsentPanel", {290, 160, 700, 400}, true);
    text(consent_panel, "Question", {320, 190, 640, 150},
         "May the ads you see be chosen by what you like? You can change this in the settings.");
    button(consent_panel, "Yes", {340, 440, 180, 90}, "Yes", "btn_yes")
        .look(ui::ButtonRole::Action)
        .bind("_PersonalisedAds", [&ads] { ads._PersonalisedAds(); });
    button(consent_panel, "No", {560, 440, 180, 90}, "No", "btn_no")
        .look(ui::ButtonRole::Close)
        .bind("_NonPersonalisedAds", [&ads] { ads._NonPersonalisedAds(); });
    button(consent_panel, "Privacy", {780, 460, 180, 50}, "Privacy", "btn_privacy").bind("PP", [&scene] {
        scene.engine().service<media::Application>().open_url(game::kOutsidePages.privacy);
    });
    consent.set_active(false);
    ads.consent_panel = consent.handle();

    auto& unity = root.add_component<ads::UnityAdLoad>();
    unity.ads = &ads;
    ads.unity = &unity;
}

void build_mainmenu_placeholder(engine::Scene& scene) {
    auto& canvas = scenes::canvas(scene, "Canvas", 0);
    text(canvas, "Title", {440, 300, 400, 120}, scene_names::kMainmenu, kLabelSize);
    scene.create("BannerHandler").add_component<ads::BannerHandler>();
}

void register_startup_scenes(engine::SceneManager& scenes, const StartupSettings& settings) {
    assert(scenes.count() == 0 && "the start-up scene must be at build position 0");
    scenes.add(
        {scene_names::kStartup, [settings](engine::Scene& s) { build_startup_scene(s, settings); }, {}});
    scenes.add({scene_names::kMainmenu, build_mainmenu_placeholder, {}});
}

}  // namespace limo::scenes

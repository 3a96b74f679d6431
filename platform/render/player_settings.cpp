#include "platform/render/player_settings.h"

#include <fmt/format.h>

#include <algorithm>
#include <variant>

#include "platform/engine/log.h"
#include "platform/engine/prefs.h"

namespace limo::render {

namespace {

// A stored value that is there but unusable: one log line, and the default stands.
void refuse(engine::Log* log, const char* key, std::string_view why) {
    if (log) log->write(fmt::format("Setting {} {}; using its default", key, why));
}

float read_volume(const engine::Prefs& prefs, const char* key, float fallback, engine::Log* log) {
    auto v = prefs.get(key);
    if (!v) return fallback;
    float f = 0;
    if (auto* i = std::get_if<int>(&*v))
        f = static_cast<float>(*i);
    else if (auto* x = std::get_if<float>(&*v))
        f = *x;
    else
        return refuse(log, key, "is not a number"), fallback;
    if (!(f >= 0 && f <= 1)) return refuse(log, key, "is outside 0..1"), fallback;
    return f;
}

bool read_switch(const engine::Prefs& prefs, const char* key, bool fallback, engine::Log* log) {
    auto v = prefs.get(key);
    if (!v) return fallback;
    auto* i = std::get_if<int>(&*v);
    if (!i || (*i != 0 && *i != 1)) return refuse(log, key, "is neither 0 nor 1"), fallback;
    return *i == 1;
}

int read_size(const engine::Prefs& prefs, const char* key, int fallback, int low, int high,
              engine::Log* log) {
    auto v = prefs.get(key);
    if (!v) return fallback;
    auto* i = std::get_if<int>(&*v);
    if (!i || *i < low || *i > high)
        return refuse(log, key, fmt::format("is not a size from {} to {}", low, high)), fallback;
    return *i;
}

int read_view_scale(const engine::Prefs& prefs, const char* key, int fallback, engine::Log* log) {
    auto v = prefs.get(key);
    if (!v) return fallback;
    auto* i = std::get_if<int>(&*v);
    const auto& allowed = PlayerSettings::kViewScales;
    if (!i || std::find(allowed.begin(), allowed.end(), *i) == allowed.end())
        return refuse(log, key, "is not 0 (automatic), 50, 75 or 100"), fallback;
    return *i;
}

}  // namespace

std::string_view binding_name(Binding binding) {
    switch (binding) {
        case Binding::Drive:
            return "drive";
        case Binding::Brake:
            return "brake";
        case Binding::SteerLeft:
            return "steerLeft";
        case Binding::SteerRight:
            return "steerRight";
        case Binding::GetInOut:
            return "getInOut";
        case Binding::Pause:
            return "pause";
        case Binding::Rescue:
            return "rescue";
        case Binding::Count:
            break;
    }
    return "";
}

std::array<std::string, kBindingCount> PlayerSettings::default_keys() {
    return {"W", "S", "A", "D", "E", "P", "R"};
}

PlayerSettings PlayerSettings::load(const engine::Prefs& prefs, engine::Log* log) {
    using namespace settings_key;
    PlayerSettings s;
    s.master_volume = read_volume(prefs, kMasterVolume, s.master_volume, log);
    s.music_volume = read_volume(prefs, kMusicVolume, s.music_volume, log);
    s.effects_volume = read_volume(prefs, kEffectsVolume, s.effects_volume, log);
    s.full_screen = read_switch(prefs, kFullScreen, s.full_screen, log);
    s.window_width = read_size(prefs, kWindowWidth, s.window_width, kMinWidth, kMaxWidth, log);
    s.window_height = read_size(prefs, kWindowHeight, s.window_height, kMinHeight, kMaxHeight, log);
    s.touch_controls = read_switch(prefs, kTouchControls, s.touch_controls, log);
    s.guidance_arrow = read_switch(prefs, kGuidanceArrow, s.guidance_arrow, log);
    s.minimap = read_switch(prefs, kMinimap, s.minimap, log);
    s.view_scale = read_view_scale(prefs, kViewScale, s.view_scale, log);
    for (std::size_t i = 0; i < kBindingCount; ++i) {
        const std::string key = std::string(kKeyPrefix) + std::string(binding_name(static_cast<Binding>(i)));
        auto v = prefs.get(key);
        if (!v) continue;
        auto* name = std::get_if<std::string>(&*v);
        // Whether the keyboard knows the name is the window's to say; here it must at least be a name.
        if (!name || name->empty() || name->size() > 32) {
            refuse(log, key.c_str(), "is not a key name");
            continue;
        }
        s.keys[i] = *name;
    }
    return s;
}

bool PlayerSettings::save(engine::Prefs& prefs) const {
    using namespace settings_key;
    bool ok = prefs.set_float(kMasterVolume, master_volume);
    ok = prefs.set_float(kMusicVolume, music_volume) && ok;
    ok = prefs.set_float(kEffectsVolume, effects_volume) && ok;
    ok = prefs.set_int(kFullScreen, full_screen ? 1 : 0) && ok;
    ok = prefs.set_int(kWindowWidth, window_width) && ok;
    ok = prefs.set_int(kWindowHeight, window_height) && ok;
    ok = prefs.set_int(kTouchControls, touch_controls ? 1 : 0) && ok;
    ok = prefs.set_int(kGuidanceArrow, guidance_arrow ? 1 : 0) && ok;
    ok = prefs.set_int(kMinimap, minimap ? 1 : 0) && ok;
    ok = prefs.set_int(kViewScale, view_scale) && ok;
    for (std::size_t i = 0; i < kBindingCount; ++i)
        ok = prefs.set_string(std::string(kKeyPrefix) + std::string(binding_name(static_cast<Binding>(i))),
                              keys[i]) &&
             ok;
    return ok;
}

}  // namespace limo::render

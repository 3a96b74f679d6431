/*
 * Turns the entries of a preference store into player settings and back, and keeps the rule that
 * each key drives one action. Loading starts from the built-in defaults and passes every stored
 * value through a reader that checks its type and range; an absent entry keeps the default
 * silently, an unusable one does so with a log line. Once all the keys are read, duplicates among
 * them are resolved. Rebinding at run time keeps the same rule by swapping keys, and saving writes
 * every setting under the names that loading reads.
 */
#include "platform/render/player_settings.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <variant>

#include "platform/engine/log.h"
#include "platform/engine/prefs.h"

namespace limo::render {

namespace {

// A stored value that is there but unusable: one log line, and the default stands.
void refuse(engine::Log* log, const char* key, std::string_view why) {
    // Without a log the value is still refused, only silently.
    if (log) log->write(fmt::format("Setting {} {}; using its default", key, why));
}

// Whole numbers are accepted as well as floats, so a volume stored as the integer 1 reads as 1.0.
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
    // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
    if (!(f >= 0 && f <= 1)) return refuse(log, key, "is outside 0..1"), fallback;
    return f;
}

bool read_switch(const engine::Prefs& prefs, const char* key, bool fallback, engine::Log* log) {
    auto v = prefs.get(key);
    if (!v) return fallback;
    auto* i = std::get_if<int>(&*v);
    // The type test comes first: `i` is null when the entry isn't an integer, and the comparisons
    // would then dereference it.
    if (!i || (*i != 0 && *i != 1)) return refuse(log, key, "is neither 0 nor 1"), fallback;
    return *i == 1;
}

// Both bounds are inclusive. Width and height are read separately, so one can fall back to its
// default while the other keeps its stored value.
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
    // The accepted values come from kViewScales, but the message below spells them out, so the two
    // have to change together.
    if (!i || std::find(allowed.begin(), allowed.end(), *i) == allowed.end())
        return refuse(log, key, "is not 0 (automatic), 50, 75 or 100"), fallback;
    return *i;
}

// The buttons' choice, and before there was one the older switch: off stays off, on (which every player who
// stored a setting had) reads as automatic.
TouchControls read_touch_controls(const engine::Prefs& prefs, engine::Log* log) {
    using namespace settings_key;
    // Once the newer entry exists, the older switch is not consulted, even if the newer one is
    // unusable. The name must match exactly, case included.
    if (auto v = prefs.get(kTouchControlsMode)) {
        if (auto* name = std::get_if<std::string>(&*v))
            for (TouchControls c : {TouchControls::Automatic, TouchControls::On, TouchControls::Off})
                if (*name == touch_controls_name(c)) return c;
        refuse(log, kTouchControlsMode, "is not automatic, on or off");
        return TouchControls::Automatic;
    }
    // With neither entry stored, the fallback of true gives Automatic.
    return read_switch(prefs, kTouchControls, true, log) ? TouchControls::Automatic : TouchControls::Off;
}

bool same_key(std::string_view a, std::string_view b) {
    // The four-iterator form of std::equal also compares lengths, so "S" doesn't match "Space".
    // The casts are needed because std::tolower is undefined for negative char values.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

// Loading and saving both build the entry's name here, which keeps them in agreement.
std::string key_setting(std::size_t binding) {
    return std::string(settings_key::kKeyPrefix) + std::string(binding_name(static_cast<Binding>(binding)));
}

// Two actions stored on one key (as a store from before keys swapped may hold): the one not on its own
// default key goes back to it (the later one when neither is), one log line each, until each key drives
// one action. Only bindings off their defaults move, so this ends.
void untangle_keys(std::array<std::string, kBindingCount>& keys, engine::Log* log) {
    const auto defaults = PlayerSettings::default_keys();
    // A key sent back to its default can collide with a pair already checked, hence another pass.
    // With the first three actions on A, X and X, the third returns to A, and the next pass finds
    // it clashing with the first, which returns to W.
    for (bool again = true; again;) {
        again = false;
        for (std::size_t i = 0; i < kBindingCount; ++i)
            for (std::size_t j = i + 1; j < kBindingCount; ++j) {
                if (!same_key(keys[i], keys[j])) continue;
                // If both of the first two actions hold S, the second is on its default, so the
                // first moves back to W. If both hold X, neither is, and the second moves back to
                // S.
                const std::size_t back = same_key(keys[j], defaults[j]) ? i : j;
                const std::size_t other = back == i ? j : i;
                refuse(log, key_setting(back).c_str(),
                       fmt::format("is the key of {} too", key_setting(other)));
                keys[back] = defaults[back];
                again = true;
            }
    }
}

}  // namespace

// These words are what the store holds: saving writes them and read_touch_controls compares
// against them, so changing one makes values already stored unreadable.
std::string_view touch_controls_name(TouchControls choice) {
    switch (choice) {
        case TouchControls::Automatic:
            return "automatic";
        case TouchControls::On:
            return "on";
        case TouchControls::Off:
            return "off";
    }
    return "";
}

bool touch_controls_shown(TouchControls choice, PlayInput last) {
    switch (choice) {
        case TouchControls::Automatic:
            return last == PlayInput::Touch;
        case TouchControls::On:
            // On still hides the buttons after keyboard input; unlike Automatic, it shows them
            // after any other kind.
            return last != PlayInput::Keys;
        case TouchControls::Off:
            return false;
    }
    return false;
}

// Compares without regard to case, as bind does, so "w" finds the action held by "W".
std::optional<Binding> PlayerSettings::holder(const std::string& name) const {
    for (std::size_t i = 0; i < kBindingCount; ++i)
        if (same_key(keys[i], name)) return static_cast<Binding>(i);
    return std::nullopt;
}

Rebinding PlayerSettings::bind(Binding binding, const std::string& name) {
    Rebinding out;
    std::string& mine = key(binding);
    // An empty name or the key already held, in whatever case, changes nothing. It also means the
    // holder found below is always a different action.
    if (name.empty() || same_key(mine, name)) return out;
    out.changed = true;
    out.old_key = mine;
    if (auto other = holder(name)) {
        // The other action must take the old key before `mine` is overwritten. With W and S on two
        // actions, binding the first to S leaves S on the first and W on the second, and old_key
        // reports W.
        key(*other) = mine;
        out.swapped = other;
    }
    mine = name;
    return out;
}

// Forms the last part of each binding's entry name in the store, so renaming one loses the key a
// player saved under it.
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
    // Indexed by the Binding's value. The defaults must differ from one another, even ignoring
    // case, or untangle_keys could loop without end.
    return {"W", "S", "A", "D", "E", "P", "R"};
}

PlayerSettings PlayerSettings::load(const engine::Prefs& prefs, engine::Log* log) {
    using namespace settings_key;
    // The member initialisers supply the fallbacks passed to the readers below.
    PlayerSettings s;
    s.master_volume = read_volume(prefs, kMasterVolume, s.master_volume, log);
    s.music_volume = read_volume(prefs, kMusicVolume, s.music_volume, log);
    s.effects_volume = read_volume(prefs, kEffectsVolume, s.effects_volume, log);
    s.full_screen = read_switch(prefs, kFullScreen, s.full_screen, log);
    s.window_width = read_size(prefs, kWindowWidth, s.window_width, kMinWidth, kMaxWidth, log);
    s.window_height = read_size(prefs, kWindowHeight, s.window_height, kMinHeight, kMaxHeight, log);
    s.touch_controls = read_touch_controls(prefs, log);
    s.guidance_arrow = read_switch(prefs, kGuidanceArrow, s.guidance_arrow, log);
    s.minimap = read_switch(prefs, kMinimap, s.minimap, log);
    s.view_scale = read_view_scale(prefs, kViewScale, s.view_scale, log);
    for (std::size_t i = 0; i < kBindingCount; ++i) {
        const std::string key = key_setting(i);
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
    // Has to wait until every key is read, since a stored key may clash with the default of an
    // action that has no entry.
    untangle_keys(s.keys, log);
    return s;
}

// Returns true only if every write succeeded.
bool PlayerSettings::save(engine::Prefs& prefs) const {
    using namespace settings_key;
    bool ok = prefs.set_float(kMasterVolume, master_volume);
    // The call stands before `&& ok` so that short-circuiting can't skip it: one failed write
    // doesn't stop the rest from being tried.
    ok = prefs.set_float(kMusicVolume, music_volume) && ok;
    ok = prefs.set_float(kEffectsVolume, effects_volume) && ok;
    ok = prefs.set_int(kFullScreen, full_screen ? 1 : 0) && ok;
    ok = prefs.set_int(kWindowWidth, window_width) && ok;
    ok = prefs.set_int(kWindowHeight, window_height) && ok;
    // Only the newer entry is written, and from then on loading prefers it to the older switch.
    ok = prefs.set_string(kTouchControlsMode, std::string(touch_controls_name(touch_controls))) && ok;
    ok = prefs.set_int(kGuidanceArrow, guidance_arrow ? 1 : 0) && ok;
    ok = prefs.set_int(kMinimap, minimap ? 1 : 0) && ok;
    ok = prefs.set_int(kViewScale, view_scale) && ok;
    for (std::size_t i = 0; i < kBindingCount; ++i) ok = prefs.set_string(key_setting(i), keys[i]) && ok;
    return ok;
}

}  // namespace limo::render

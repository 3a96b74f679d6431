#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace limo::engine {
class Prefs;
class Log;
}  // namespace limo::engine

namespace limo::render {

// The keys a player can bind, besides the ones that always work (the arrows, Escape).
enum class Binding { Drive, Brake, SteerLeft, SteerRight, GetInOut, Pause, Rescue, Count };
inline constexpr std::size_t kBindingCount = static_cast<std::size_t>(Binding::Count);
std::string_view binding_name(Binding binding);  // "drive", "brake", ...

// Whether the on-screen driving buttons show. Automatic: once a finger touches the screen, until a mouse
// click or a driving key or a controller says the player is at a PC; on: always, but while keys or a
// controller drive (a click or a touch brings them back); off: never.
enum class TouchControls { Automatic, On, Off };
std::string_view touch_controls_name(TouchControls choice);  // "automatic", "on", "off"

// The last input that tells how the player plays, as far as the on-screen buttons care.
enum class PlayInput { None, Touch, Mouse, Keys };
bool touch_controls_shown(TouchControls choice, PlayInput last);

// What binding a key did: `swapped` is the action that held the key before, now on `old_key`, the key the
// rebound action gave up.
struct Rebinding {
    bool changed = false;
    std::optional<Binding> swapped;
    std::string old_key;
};

// The player's own settings of the window, in the game's store under keys of their own (the game's keys are
// never touched). A value that is missing, of the wrong kind or out of range reads as its default.
struct PlayerSettings {
    float master_volume = 1;
    float music_volume = 0.8f;
    float effects_volume = 1;
    bool full_screen = false;
    int window_width = 1280;
    int window_height = 720;
    TouchControls touch_controls = TouchControls::Automatic;
    bool guidance_arrow = true;
    bool minimap = true;
    // The 3D view's size, in percent of the window's: kAutomatic follows the frame time; else one of
    // kViewScales.
    int view_scale = kAutomatic;
    // Key names as the keyboard writes them ("W", "Up", "Left Shift"); the defaults are W, S, A, D, E, P, R.
    std::array<std::string, kBindingCount> keys = default_keys();

    static std::array<std::string, kBindingCount> default_keys();
    std::string& key(Binding b) { return keys[static_cast<std::size_t>(b)]; }
    const std::string& key(Binding b) const { return keys[static_cast<std::size_t>(b)]; }
    void reset_keys() { keys = default_keys(); }
    // Binds the key named `name` to `binding`. A key another action holds goes over, and that action takes
    // the key `binding` had: no key is ever bound twice. Names compare without case.
    Rebinding bind(Binding binding, const std::string& name);
    // The action holding the key named `name`, if any.
    std::optional<Binding> holder(const std::string& name) const;

    // Reads the store; every value that reads as its default for being unusable gets one log line.
    static PlayerSettings load(const engine::Prefs& prefs, engine::Log* log = nullptr);
    // Writes every setting; false when the store refused a write.
    bool save(engine::Prefs& prefs) const;

    static constexpr int kAutomatic = 0;
    static constexpr std::array<int, 4> kViewScales{kAutomatic, 50, 75, 100};
    static constexpr int kMinWidth = 640, kMaxWidth = 7680, kMinHeight = 360, kMaxHeight = 4320;
};

// The store's key of each setting.
namespace settings_key {
inline constexpr const char* kMasterVolume = "limo.settings.masterVolume";
inline constexpr const char* kMusicVolume = "limo.settings.musicVolume";
inline constexpr const char* kEffectsVolume = "limo.settings.effectsVolume";
inline constexpr const char* kFullScreen = "limo.settings.fullScreen";
inline constexpr const char* kWindowWidth = "limo.settings.windowWidth";
inline constexpr const char* kWindowHeight = "limo.settings.windowHeight";
// "automatic", "on" or "off". Read only while that is missing, the older switch (0, 1) of the time the
// buttons were on unless switched off: 0 still reads as off, 1 (the old default) as automatic.
inline constexpr const char* kTouchControlsMode = "limo.settings.touchControlsMode";
inline constexpr const char* kTouchControls = "limo.settings.touchControls";
inline constexpr const char* kGuidanceArrow = "limo.settings.guidanceArrow";
inline constexpr const char* kMinimap = "limo.settings.minimap";
inline constexpr const char* kViewScale = "limo.settings.viewScale";
inline constexpr const char* kKeyPrefix = "limo.settings.key.";  // + binding_name
}  // namespace settings_key

}  // namespace limo::render

#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace limo::engine {
class GameObject;
}
namespace limo::ui {
class Text;
}

// The layout the game's code addresses by position: the children of the mission canvas, the entries of the
// game manager's `players`, and the children of the track-day canvas. The scene builders build them in
// this order and check each name as they go; everything else reaches them through the names below.
namespace limo::game {

// The children of the mission canvas (`GameManager::canves`), in their order.
enum class Panel : std::size_t {
    Intro,          // stored level 0's intro: the line, then the button to drive
    LevelComplete,  // the level complete panel
    Refuel,         // the refuel stop: the line, then the button to drive on
    Welcome1,       // welcome panel of stored level 1
    Welcome2,       // welcome panel of stored level 2
    Failure,        // the failure panel of the count-down and the crash rule
    Spare,          // no role; only ever hidden
    Welcome5,       // welcome panel of stored level 5
    Call,           // the phone call's offer
    Welcome6,       // welcome panel of stored level 6
    Welcome7,       // welcome panel of stored level 7
    Welcome8,       // welcome panel of stored level 8
    Pause,          // the pause panel (`GameManager::pause`)
};
inline constexpr std::size_t kPanelCount = 13;

// The scene object name of each mission canvas child, in order.
inline constexpr std::array<std::string_view, kPanelCount> kPanelNames = {
    "Intro",    "LevelComplete", "Refuel",   "Welcome2", "Welcome3", "LevelFailed", "Spare",
    "Welcome6", "Call",          "Welcome7", "Welcome8", "Welcome9", "Pause",
};

constexpr std::size_t index_of(Panel panel) {
    return static_cast<std::size_t>(panel);
}
constexpr std::string_view name_of(Panel panel) {
    return kPanelNames[index_of(panel)];
}

// Inside the panels. The intro, refuel and welcome panels hold their line's text at child 0 and their
// button at child 1.
inline constexpr std::size_t kPanelText = 0;
inline constexpr std::size_t kPanelButton = 1;
// The level complete panel's box (its child 0) holds the next-level button at child 3.
inline constexpr std::size_t kCompleteBox = 0;
inline constexpr std::size_t kNextLevelButton = 3;
// The call panel's box (its child 0) holds the message at child 0 and the caller label at child 1.
inline constexpr std::size_t kCallBox = 0;
inline constexpr std::size_t kCallMessage = 0;
inline constexpr std::size_t kCallCaller = 1;

// Mission canvas child `panel` of `canvas`.
engine::GameObject& panel_of(engine::GameObject& canvas, Panel panel);
// Children `first` to `last` (inclusive) of `canvas`, set active or inactive in ascending order.
void set_panels_active(engine::GameObject& canvas, Panel first, Panel last, bool active);
// The line's text element of an intro, refuel or welcome panel.
ui::Text* panel_text(engine::GameObject& canvas, Panel panel);
// The call panel's message and caller label.
ui::Text* call_message(engine::GameObject& canvas);
ui::Text* call_caller(engine::GameObject& canvas);
// The level complete panel's next-level button's object.
engine::GameObject& next_level_button(engine::GameObject& canvas);

// The entries of the game manager's `players`: player templates and passenger walkers.
enum class PlayerSlot : std::size_t {
    ParkedCar,      // the car of stored level 0, where the player starts on foot
    Driver,         // the walking character of stored level 0
    CarOfLevel1,    // CarOfLevelN: the car template cloned when stored level N is built
    FuelAttendant,  // read by the checkpoint zone when it starts
    FuelPump,       // read by the checkpoint zone when it starts
    CarOfLevel2,
    Unused6,
    Unused7,
    CarOfLevel4,
    CarOfLevel5,
    Banker,  // the passenger walker of stored level 6
    CarOfLevel6,
    CarOfLevel7,
    Shopper,  // the passenger walker of stored level 7
    CarOfLevel8,
    Picnic1,  // the two passenger walkers of stored level 8
    Picnic2,
    CarOfLevel9,
};
inline constexpr std::size_t kPlayerSlotCount = 18;

// The game manager's `players`: one entry per slot, empty where the scene puts nothing.
class Players {
  public:
    engine::GameObject*& operator[](PlayerSlot slot) { return entries_[static_cast<std::size_t>(slot)]; }
    engine::GameObject* operator[](PlayerSlot slot) const { return entries_[static_cast<std::size_t>(slot)]; }
    static constexpr std::size_t size() { return kPlayerSlotCount; }

  private:
    std::array<engine::GameObject*, kPlayerSlotCount> entries_{};
};

// The children of the track-day canvas (`MR_Manager` and `Fail_MR`), in their order.
enum class TrackPanel : std::size_t {
    Welcome,   // the welcome line
    Complete,  // the finish
    TimeOut,   // the count-down ran out
    Crash,     // the car crashed
    Pause,     // the pause panel
};
inline constexpr std::size_t kTrackPanelCount = 5;
inline constexpr std::array<std::string_view, kTrackPanelCount> kTrackPanelNames = {
    "Welcome", "TrackComplete", "TimeOut", "Crashed", "Pause",
};

constexpr std::size_t index_of(TrackPanel panel) {
    return static_cast<std::size_t>(panel);
}
constexpr std::string_view name_of(TrackPanel panel) {
    return kTrackPanelNames[index_of(panel)];
}
// Track-day canvas child `panel` of `canvas`.
engine::GameObject& panel_of(engine::GameObject& canvas, TrackPanel panel);

// For the scene builders: checks that `built`, just made as the last child of `canvas`, is child `panel`
// by position and name; throws std::logic_error naming the panel and what was found otherwise.
void expect_built(const engine::GameObject& canvas, const engine::GameObject& built, Panel panel);
void expect_built(const engine::GameObject& canvas, const engine::GameObject& built, TrackPanel panel);

}  // namespace limo::game

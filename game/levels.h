#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "ads/scene_names.h"
#include "game/gameplay_layout.h"

// The stored levels as data: one row per level says how the gameplay scene builds it, what the phone
// offers, what each full gauge of the checkpoint zone does, where the guide trigger hides, and how the
// level's mission script welcomes and drops its passengers. The game manager, the checkpoint zone, the
// guide trigger, the mission scripts and the scene builder all read their level's row from here.
//
// Adding a level of the gameplay scene: a row in levels.cpp (the map must have the route group and spawn
// points it names, scenes/gameplay_map.h). A level with a ride also needs its welcome panel: a Panel entry
// and name in gameplay_layout.h and one welcome_panel line in scenes/gameplay_scene.cpp, in that order, and
// a mission script, a thin PassengerMission type added to the scene's "Missions" object. New passengers
// need a Walker here, a walker in the map data and its place on the game manager (kWalkerFields).
namespace limo::game {

// The passenger walkers of the gameplay scene. The first six are fields of the game manager (`gg` ...
// `hhh`), the rest entries of its `players`.
enum class Walker { gg, ggg, ff, fff, hh, hhh, Banker, Shopper, Picnic1, Picnic2 };
inline constexpr std::size_t kWalkerCount = 10;

// True for the walkers kept in `players` slots.
constexpr bool in_players(Walker walker) {
    return walker >= Walker::Banker;
}

// The checkpoint stage flags of `AppController`; None stands for "no flag".
enum class StageFlag { None, isFilled, isFilled1, isDroped };

// What a full gauge of the checkpoint zone does.
enum class StageKind {
    Refuel,    // the refuel panel and its line; the button follows after 1 s
    PickUp,    // the level's passengers walk to the car, which stops
    Complete,  // the level complete panel
};

// One check of a full gauge. A level's checks are tried in order in the same fill, each reading its flag
// when it is reached, so a change made by one check is seen by the next.
struct Stage {
    StageKind kind;
    // The check runs always (None), or when the flag reads `flag_set`.
    StageFlag runs_if = StageFlag::None;
    bool flag_set = false;
    // Log lines written first and last.
    const char* log_before = nullptr;
    const char* log_after = nullptr;
    // Pick-up: hide the fade overlay too.
    bool hides_fade = false;
    // Set false: in a pick-up after the car stops, in a completion after the panels.
    StageFlag clears = StageFlag::None;
    // A delayed call sets this flag true after `raise_after` seconds (it runs although the zone has hidden
    // itself: the next stage relies on it).
    StageFlag raises = StageFlag::None;
    double raise_after = 0;
    // Completion: the panels from the refuel panel up to this one are hidden (none when it is the level
    // complete panel itself); the enter-exit canvas too when asked.
    Panel hides_up_to = Panel::LevelComplete;
    bool hides_on_foot_canvas = false;
    // The zone hides itself (it then fills no more until a mission script shows it again).
    bool hides_zone = true;
};

// When the passengers leave the scene after reaching the car.
enum class WalkersLeave {
    AtWelcome,   // the mission script stops and hides them as it shows the welcome panel
    AtGreeting,  // the arrival relay stops them; the greeting hides their path followers
    AtDrop,      // the arrival relay stops them; the drop hides their path followers
};

// The offer of the phone call.
struct Offer {
    const char* caller;
    const char* message;
};

// How a mission script welcomes the passengers and drops them.
struct PassengerRide {
    Panel welcome_panel;
    WalkersLeave leave = WalkersLeave::AtWelcome;
    // The welcome step sets the panels from the level complete panel up to the failure panel one by one,
    // only the welcome panel on; otherwise it only shows the welcome panel.
    bool welcome_resets_first_panels = false;
    // The relay bound to the end of the first passenger's walk, and its log line.
    const char* arrival_relay = nullptr;
    const char* arrival_log = nullptr;
    // Log lines of the welcome step, first and last.
    const char* welcome_log_before = nullptr;
    const char* welcome_log_after = nullptr;
    // The relay bound to the welcome panel's button.
    const char* drop_relay = nullptr;
    // Where the drop moves the car (under a fade) and the zone, and which panels it hides (from the level
    // complete panel up to this one).
    std::optional<std::size_t> drop_car_spawn{};
    std::size_t drop_zone_spawn = 0;
    Panel drop_hides_up_to = Panel::Failure;
    // The drop relay shows the guide trigger once more after the script.
    bool relay_shows_guide_again = false;
};

// The refuel stop: where its button moves the car (under a fade) and the zone.
struct RefuelStop {
    std::size_t car_spawn;
    std::size_t zone_spawn;
};

// The times that earn stars on the complete panel, in seconds of the count-down: three stars at or under
// `three`, two at or under `two`, one for any completion. Set from the bot's times: it drives well and
// reacts to every panel at once, so three stars ask for a clean, quick run.
struct StarTimes {
    float three = 0;
    float two = 0;
};

struct StoredLevel {
    int stored_level;
    // The scene that plays it.
    std::string_view scene = scene_names::kGamePlay;

    // The build, when the gameplay scene is created: the route group the guide trigger follows, the car
    // and where it stands, where the zone starts, the passengers shown.
    std::size_t route_group = 0;
    PlayerSlot car = PlayerSlot::CarOfLevel1;
    std::size_t car_spawn = 0;
    std::size_t zone_spawn = 0;
    std::vector<Walker> walkers{};
    // On foot: the instruction panel, the walking character at `driver_spawn`, the enter-exit controls.
    bool starts_on_foot = false;
    std::size_t driver_spawn = 0;

    // The phone call; without one, the zone and the trigger are shown from the start.
    std::optional<Offer> offer{};
    // The guide trigger hides itself when its counter reaches this (0: never).
    int guide_hides_at = 0;
    // The checks of a full gauge, in order.
    std::vector<Stage> stages{};
    std::optional<RefuelStop> refuel{};
    std::optional<PassengerRide> ride{};
    // Whether the level complete panel offers the next level.
    bool has_next_level = true;
    StarTimes star_times{};
    // What the loading screen says of the level: its name and its goal in one line.
    const char* name = "";
    const char* goal = "";
};

// Every stored level, in order.
std::span<const StoredLevel> stored_levels();
// The row of a stored level, or null when there is none (a value out of range).
const StoredLevel* level_row(int level);
// The level a completion of `level` moves on to (the next row; its `scene` plays it), or null after the last.
const StoredLevel* next_level(int level);
// The stars a completion of `level` in `seconds` earns: 1 to 3 (0 for a level out of range).
int stars_for(int level, double seconds);
// The row whose ride welcomes on `panel`, or null.
const StoredLevel* level_welcoming_on(Panel panel);

}  // namespace limo::game

#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/engine/subscription.h"
#include "platform/packages/vehicle_input.h"

namespace limo::engine {
class Engine;
class GameObject;
}  // namespace limo::engine
namespace limo::packages {
class VehicleController;
}

namespace limo::scenes {

// A player that plays by itself: it presses the buttons a player presses (the menus, the level selection,
// the intro, phone offers, refuel, the welcome panels, Next, closing an ad), walks the character to the car
// with the walking keys, and drives the player's car along the road network to the live objective through
// the car's autopilot. It never moves anything by hand. An engine service; it acts at the end of every
// frame while it is on.
//
// For each level it finishes it reports "bot level L complete in S s, D m driven, C crashes"; when the last
// level is done, "bot game complete", and it asks the application to quit. A level it cannot finish ends
// its play with "bot level L failed: REASON".
class Bot {
  public:
    explicit Bot(engine::Engine& engine);
    ~Bot();
    Bot(const Bot&) = delete;
    Bot& operator=(const Bot&) = delete;

    enum class Outcome { Playing, GameComplete, Failed };

    // Where the bot's report lines go (without the runner's "# "); nowhere when empty.
    std::function<void(const std::string&)> report;
    // Stops after the complete panel of the first level it finishes, instead of going on.
    bool stop_after_one_level = false;

    void set_on(bool on);
    bool on() const { return on_; }
    Outcome outcome() const { return outcome_; }
    bool finished() const {
        return outcome_ != Outcome::Playing || (stop_after_one_level && levels_done_ > 0);
    }

    // What the bot found about the levels it finished, for tests.
    struct LevelRun {
        int level = 0;
        double seconds = 0;
        double metres = 0;
        int crashes = 0;
        double time_left = 0;  // of the level's count-down, when it has one
        int jumps = 0;         // moves of the car no driving explains (and no cut of the game's own)
    };
    const std::vector<LevelRun>& levels() const { return runs_; }

  private:
    void think();
    void start_level();
    void finish_level();
    void fail(const std::string& reason);
    bool press(const std::string& command, const std::string* argument = nullptr);
    bool press_receiver(const std::string& name);
    bool close_ad();
    void play_menus();
    void play_level();
    void measure_drive(packages::VehicleController& car);
    void walk_to_car();
    void plan_route();
    packages::VehicleInput drive(const packages::VehicleController& car) const;
    // Steers `in` for turning the car round while the way on lies behind it; false when it need not.
    bool turn_round(const packages::VehicleController& car, float angle, packages::VehicleInput& in) const;
    void release_keys();
    packages::VehicleController* car() const;

    engine::Engine& engine_;
    engine::Subscription frame_end_;
    bool on_ = false;
    Outcome outcome_ = Outcome::Playing;
    // Buttons seen clickable, and since when: a player takes a moment to react.
    std::map<std::string, double> seen_;
    std::map<std::string, double> still_seen_;

    std::string scene_;
    double scene_since_ = 0;
    bool in_level_ = false;
    bool level_over_ = false;
    LevelRun run_;
    int levels_done_ = 0;
    std::vector<LevelRun> runs_;
    engine::Vec3 last_car_position_;
    bool have_last_position_ = false;
    std::shared_ptr<int> crash_count_;
    engine::Weak<packages::VehicleController> driven_;
    engine::Weak<packages::VehicleController> measured_;
    engine::Weak<engine::GameObject> scene_marker_;  // an object of the scene last seen: a reload replaces it

    // The way to the objective, replanned a few times a second.
    std::vector<engine::Vec3> plan_;
    std::string plan_kind_;
    double planned_at_ = -1;
    // Turning round: which way the wheels are locked (1 right, -1 left, 0 not turning round), and whether
    // the car is backing up with them the other way, on a road too narrow for one sweep.
    mutable int turning_ = 0;
    mutable bool backing_ = false;
};

// Runs frames until the bot has played the whole game or failed (or three hours of game time have passed);
// returns 0 when the game was completed, else 1.
int run_bot_game(engine::Engine& engine, Bot& bot);

}  // namespace limo::scenes

#include "scenes/bot.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "ads/scene_names.h"
#include "frontend/progress.h"
#include "game/game_manager.h"
#include "game/level_fail.h"
#include "platform/adnet/ad_screen.h"
#include "platform/engine/engine.h"
#include "platform/media/application.h"
#include "platform/media/keyboard.h"
#include "platform/nav/road_map.h"
#include "platform/packages/car_rescue.h"
#include "platform/packages/teleport_command.h"
#include "platform/packages/vehicle_controller.h"
#include "platform/packages/vehicle_scene_manager.h"
#include "platform/packages/walking_character.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics_world.h"
#include "platform/ui/elements.h"
#include "platform/ui/ui_system.h"

namespace limo::scenes {

namespace {

using engine::Vec3;
using packages::VehicleInput;

constexpr double kReaction = 0.4;      // seconds a button is on screen before the bot presses it
constexpr double kReplanEvery = 0.25;  // seconds between two route plans
constexpr double kMenuPatience = 120;  // seconds in a menu with nothing to press before giving up
constexpr int kLastLevel = 9;
constexpr float kCornerSpeed = 6.0f;   // metres per second through a right-angled turn
constexpr float kBrakeRate = 3.0f;     // metres per second per second the bot plans to slow at
constexpr float kLongestStep = 1.0f;   // metres in one frame: far beyond the car's top speed
constexpr float kTriggerSpeed = 9.0f;  // through a guide trigger, which moves on as it is entered
// A turn round: begun with the way on more than this off the nose (radians), or more than the sharp one
// with a kerb ahead, ended with the nose this near it; the kerb ahead or behind is looked for this far
// (metres), and farther at speed (metres per metre a second); the car turns at about this speed (metres a
// second) and throttle.
constexpr float kTooFarRound = 2.0f;
constexpr float kTooSharp = 1.2f;  // with a kerb ahead
constexpr float kTurnedRound = 0.5f;
constexpr float kKerbReach = 0.8f;
constexpr float kReachPerSpeed = 0.4f;
constexpr float kTurningSpeed = 3.0f;
constexpr float kTurningThrottle = 0.6f;

// Counts the car's knocks against anything standing up (not the ground under it).
class CrashWatch : public engine::Component {
  public:
    explicit CrashWatch(std::shared_ptr<int> count) : count_(std::move(count)) {}
    void on_collision(const physics::Collision& c) override {
        if (std::abs(c.normal.y) < 0.5f && c.relative_speed > 1.0f) ++*count_;
    }

  private:
    std::shared_ptr<int> count_;
};

// Whether something solid (a kerb, a wall) stands within `reach` metres of the car's nose (`way` 1) or
// tail (-1), at the height of its body.
bool blocked(engine::Engine& engine, const packages::VehicleController& car, float way, float reach) {
    constexpr float kBodyHeight = 0.84f, kHalfWidth = 0.9f, kHalfLength = 2.4f;
    const engine::GameObject& o = car.object();
    const Vec3 ahead = o.rotation().forward() * way, right = o.rotation().right();
    physics::RaycastOptions options;
    options.ignore = &o;
    auto& world = engine.service<physics::PhysicsWorld>();
    for (float side : {-kHalfWidth, 0.0f, kHalfWidth}) {
        const Vec3 from = o.position() + Vec3{0, kBodyHeight, 0} + right * side + ahead * kHalfLength;
        if (world.raycast(from, ahead, reach, options)) return true;
    }
    return false;
}

float ground_length(Vec3 v) {
    return std::hypot(v.x, v.z);
}

// The turn at `b` between the legs a->b and b->c, in radians over the ground.
float turn_at(Vec3 a, Vec3 b, Vec3 c) {
    Vec3 u{b.x - a.x, 0, b.z - a.z}, w{c.x - b.x, 0, c.z - b.z};
    float lu = ground_length(u), lw = ground_length(w);
    if (lu < 1e-3f || lw < 1e-3f) return 0;
    return std::acos(std::clamp(engine::dot(u, w) / (lu * lw), -1.0f, 1.0f));
}

}  // namespace

Bot::Bot(engine::Engine& engine) : engine_(engine) {
    // The keyboard clears its edges at the end of the frame; it must do so before the bot presses keys.
    engine_.service<media::Keyboard>();
    frame_end_ = engine_.add_frame_end_listener([this] {
        if (on_ && outcome_ == Outcome::Playing) think();
    });
}

Bot::~Bot() = default;

void Bot::set_on(bool on) {
    if (on == on_) return;
    on_ = on;
    if (!on) {
        release_keys();
        if (packages::VehicleController* c = driven_.get()) c->set_autopilot({});
        driven_.reset();
    }
}

packages::VehicleController* Bot::car() const {
    if (auto* manager = packages::VehicleSceneManager::find(engine_))
        if (auto* player = manager->player_vehicle()) return player;
    return engine_.find_first<packages::VehicleController>();
}

void Bot::release_keys() {
    auto& keys = engine_.service<media::Keyboard>();
    for (media::Key k : {media::Key::W, media::Key::A, media::Key::D, media::Key::R}) keys.release(k);
}

void Bot::think() {
    const double now = engine_.time().unscaled_time;
    std::string scene = engine_.scenes().active_name();
    engine::Scene* active = engine_.scenes().active();
    if (scene != scene_ || !scene_marker_) {
        auto roots = active ? active->roots() : std::vector<engine::GameObject*>{};
        if (!roots.empty()) scene_marker_ = roots.front()->handle();
        if (in_level_ && !level_over_)
            fail(fmt::format("the level left for {} before it was complete", scene));
        scene_ = scene;
        scene_since_ = now;
        in_level_ = false;
        seen_.clear();
        plan_.clear();
        driven_.reset();
        release_keys();
        if (outcome_ != Outcome::Playing) return;
        if (scene == scene_names::kGamePlay || scene == scene_names::kTrack) start_level();
    }
    // The last level's Home button has unlocked everything: the game is played through.
    if (!runs_.empty() && runs_.back().level >= kLastLevel &&
        frontend::Progress(engine_.prefs()).unlocked() > kLastLevel) {
        outcome_ = Outcome::GameComplete;
        if (report) report("bot game complete");
        engine_.service<media::Application>().quit();
        return;
    }
    still_seen_.clear();
    if (close_ad()) {
    } else if (in_level_) {
        play_level();
    } else {
        play_menus();
    }
    seen_.swap(still_seen_);
}

bool Bot::press(const std::string& command, const std::string* argument) {
    auto& ui = engine_.service<ui::UiSystem>();
    ui::Button* b = ui.find_button(command, argument);
    if (!b || !b->interactable) return false;
    auto* rect = b->object().get_component<ui::RectTransform>();
    if (!rect) return false;
    float x = rect->rect.centre_x(), y = rect->rect.centre_y();
    auto hit = ui.hit_test(x, y);
    if (hit.hit != ui::UiSystem::Hit::Button || hit.target != &b->object()) return false;
    const std::string key = command + (argument ? " " + *argument : "");
    const double now = engine_.time().unscaled_time;
    auto it = seen_.find(key);
    double since = it == seen_.end() ? now : it->second;
    if (now - since < kReaction) {
        still_seen_[key] = since;
        return false;
    }
    return ui.click(x, y).acted;
}

bool Bot::press_receiver(const std::string& name) {
    auto& ui = engine_.service<ui::UiSystem>();
    engine::GameObject* o = ui.find_receiver(name);
    auto* rect = o ? o->get_component<ui::RectTransform>() : nullptr;
    if (!rect) return false;
    float x = rect->rect.centre_x(), y = rect->rect.centre_y();
    auto hit = ui.hit_test(x, y);
    if (hit.hit != ui::UiSystem::Hit::Receiver || hit.target != o) return false;
    const double now = engine_.time().unscaled_time;
    auto it = seen_.find(name);
    double since = it == seen_.end() ? now : it->second;
    if (now - since < kReaction) {
        still_seen_[name] = since;
        return false;
    }
    return ui.click(x, y).acted;
}

bool Bot::close_ad() {
    auto* screen = engine_.find_service<adnet::AdScreen>();
    if (!screen || !screen->covered()) return false;
    // A player waits for the close button and clicks it; until then the ad has the screen.
    if (screen->close_shown()) {
        const ui::Rect& r = adnet::AdScreen::kCloseButton;
        engine_.service<ui::UiSystem>().click(r.centre_x(), r.centre_y());
    }
    return true;
}

void Bot::play_menus() {
    const double now = engine_.time().unscaled_time;
    if (scene_ == scene_names::kMainmenu) {
        const std::string to = scene_names::kLevelSelection;
        if (press("Scene", &to)) return;
    } else if (scene_ == scene_names::kLevelSelection) {
        // The highest level unlocked is the one still to play.
        int level = std::clamp(frontend::Progress(engine_.prefs()).unlocked(), 0, kLastLevel);
        if (press(level == 0 ? std::string("SceneChange") : fmt::format("SceneChange{}", level))) return;
    }
    if (scene_ != scene_names::kStartup && now - scene_since_ > kMenuPatience)
        fail(fmt::format("nothing to press in {} for {:.0f} s", scene_, kMenuPatience));
}

void Bot::start_level() {
    in_level_ = true;
    turning_ = 0;
    backing_ = false;
    level_over_ = false;
    run_ = {};
    run_.level = frontend::Progress(engine_.prefs()).stored_level();
    have_last_position_ = false;
    crash_count_ = std::make_shared<int>(0);
}

void Bot::finish_level() {
    level_over_ = true;
    if (packages::VehicleController* c = driven_.get()) c->set_autopilot({});
    driven_.reset();
    release_keys();
    run_.seconds = engine_.time().unscaled_time - scene_since_;
    run_.crashes = *crash_count_;
    if (auto* fail_rule = engine_.find_first<game::LevelFail>()) run_.time_left = fail_rule->time_remaining();
    runs_.push_back(run_);
    ++levels_done_;
    if (report)
        report(fmt::format("bot level {} complete in {:.0f} s, {:.0f} m driven, {} crashes", run_.level,
                           run_.seconds, run_.metres, run_.crashes));
}

void Bot::fail(const std::string& reason) {
    outcome_ = Outcome::Failed;
    release_keys();
    if (report) report(fmt::format("bot level {} failed: {}", run_.level, reason));
    engine_.service<media::Application>().quit();
}

// What the car has driven, over the ground, while it drives.
void Bot::measure_drive(packages::VehicleController& car_now) {
    packages::VehicleController* c = &car_now;
    // The game swaps cars in some levels; each one's distance counts from where it is first seen.
    if (measured_.get() != c) have_last_position_ = false;
    measured_ = engine::GameObject::weak(c);
    Vec3 p = c->object().position();
    if (have_last_position_) {
        // More than a car can drive in a frame is a move: the game's own cuts happen under its fade.
        float step = ground_length(p - last_car_position_);
        if (step <= kLongestStep) {
            run_.metres += step;
        } else {
            game::GameManager* manager = game::GameManager::Instance(engine_);
            bool cut = manager && manager->fadeEffect && manager->fadeEffect->active_in_hierarchy();
            if (!cut) ++run_.jumps;
        }
    }
    last_car_position_ = p;
    have_last_position_ = true;
    if (!c->object().get_component<CrashWatch>()) c->object().add_component<CrashWatch>(crash_count_);
}

void Bot::play_level() {
    const double now = engine_.time().unscaled_time;
    packages::VehicleController* c = car();
    if (c && !level_over_) measure_drive(*c);

    if (!level_over_) {
        // The outcome panels first: complete, or failed.
        const std::string gameplay = scene_names::kGamePlay;
        auto& ui = engine_.service<ui::UiSystem>();
        bool complete = (ui.find_button("_levelnext", &gameplay) || ui.find_button("_levelcomplete")) &&
                        scene_ == scene_names::kGamePlay;
        complete = complete || (scene_ == scene_names::kTrack && ui.find_button("_levelComplete"));
        if (complete) {
            finish_level();
            return;
        }
        bool failed = scene_ == scene_names::kGamePlay
                          ? ui.find_button("_levelfail", &gameplay) && !ui.find_button("Resume")
                          : ui.find_button("_retry") && !ui.find_button("Resume");
        if (failed) {
            auto* rule = engine_.find_first<game::LevelFail>();
            fail(rule && rule->time_remaining() <= 0 ? "the time ran out" : "the car crashed");
            return;
        }
    }
    if (level_over_) {
        if (stop_after_one_level) return;
        // Next goes on to the following level; the last level has none, and Home ends the game there.
        const std::string gameplay = scene_names::kGamePlay, selection = scene_names::kLevelSelection;
        if (scene_ == scene_names::kTrack) {
            press("_levelComplete", &gameplay);
        } else if (!press("_levelnext", &gameplay)) {
            auto* next = engine_.service<ui::UiSystem>().find_button("_levelnext", &gameplay);
            if (!next || !next->interactable) press("_levelcomplete", &selection);
        }
        return;
    }

    // The buttons of a level, in the order a player meets them.
    for (const char* command : {"_Intrect", "_canbeControllable", "WelcomeMessgaeCancel", "_PickCall",
                                "_ConfirmCall", "_Refuel", "_Droppessanger", "_DropPassenger3",
                                "_DropPassenger6", "_DropPassenger7", "_DropPassenger8", "_DropPassenger9"})
        if (press(command)) return;

    if (engine_.find_first<packages::WalkingCharacter>()) {
        walk_to_car();
        return;
    }
    release_keys();
    if (!c) return;
    // On its side, on its roof or stuck: the rescue key, pressed for one frame.
    if (auto* rescue = engine_.find_first<packages::CarRescue>()) {
        auto& keys = engine_.service<media::Keyboard>();
        if (keys.held(media::Key::R)) {
            keys.release(media::Key::R);
        } else if (rescue->needed()) {
            keys.press(media::Key::R);
            planned_at_ = -1;
        }
    }
    if (driven_.get() != c) {
        c->set_autopilot([this](const packages::VehicleController& v) { return drive(v); });
        driven_ = engine::GameObject::weak(c);
    }
    if (now - planned_at_ >= kReplanEvery || planned_at_ < 0) plan_route();
}

void Bot::walk_to_car() {
    auto& keys = engine_.service<media::Keyboard>();
    if (press_receiver("Tavik_UIInteractionButton")) {
        release_keys();
        return;
    }
    auto* walker = engine_.find_first<packages::WalkingCharacter>();
    std::optional<packages::Placement> door = packages::beside_car_door(engine_);
    packages::VehicleController* c = car();
    if (!walker || !door || !c) return;
    const engine::GameObject& me = walker->object();
    Vec3 to_door = door->position - me.position();
    // At the door, turn to the car; on the way, turn to the door and walk while roughly facing it.
    bool there = ground_length(to_door) < 0.4f;
    Vec3 aim = there ? c->object().position() - me.position() : to_door;
    Vec3 f = me.rotation().forward(), r = me.rotation().right();
    float error = std::atan2(engine::dot(aim, r), engine::dot(aim, f)) / engine::kDegToRad;
    const float per_frame = walker->turn_speed / 60.0f;
    auto hold = [&keys](media::Key k, bool on) { on ? keys.press(k) : keys.release(k); };
    hold(media::Key::D, error > per_frame);
    hold(media::Key::A, error < -per_frame);
    hold(media::Key::W, !there && std::abs(error) < 30);
}

void Bot::plan_route() {
    planned_at_ = engine_.time().unscaled_time;
    nav::RoadMap* roads = nav::RoadMap::find(engine_);
    std::optional<nav::Objective> goal = roads ? roads->objective() : std::nullopt;
    packages::VehicleController* c = car();
    plan_.clear();
    plan_kind_.clear();
    if (!roads || !goal || !c) return;
    nav::Route route = roads->network.route(c->object().position(), goal->position);
    if (!route.found()) return;
    plan_ = std::move(route.points);
    // Start from the car and end on the objective itself, not only on the road's centre line near it.
    plan_.insert(plan_.begin(), c->object().position());
    if (ground_length(goal->position - plan_.back()) > 0.5f) plan_.push_back(goal->position);
    plan_kind_ = goal->kind;
}

VehicleInput Bot::drive(const packages::VehicleController& v) const {
    VehicleInput in;
    if (plan_.size() < 2) {
        in.brake = 1;
        return in;
    }
    const engine::GameObject& o = v.object();
    const Vec3 p = o.position();
    const float speed = v.forward_speed();

    // Where on the plan the car is: the nearest point of any leg.
    std::size_t leg = 1;
    float best = 1e30f, along_leg = 0;
    for (std::size_t i = 1; i < plan_.size(); ++i) {
        Vec3 a = plan_[i - 1], d = plan_[i] - a;
        float len2 = d.x * d.x + d.z * d.z;
        float t = len2 > 0 ? std::clamp(((p.x - a.x) * d.x + (p.z - a.z) * d.z) / len2, 0.0f, 1.0f) : 0;
        float dist = ground_length(a + d * t - p);
        if (dist < best) best = dist, leg = i, along_leg = t;
    }
    // A point ahead along the plan to steer at, farther at speed.
    float look = std::clamp(3.0f + std::abs(speed) * 0.6f, 4.0f, 16.0f);
    Vec3 from = engine::lerp(plan_[leg - 1], plan_[leg], along_leg);
    Vec3 target = plan_.back();
    float remaining = 0, to_end = 0;
    {
        Vec3 at = from;
        bool placed = false;
        for (std::size_t i = leg; i < plan_.size(); ++i) {
            float len = ground_length(plan_[i] - at);
            if (!placed && remaining + len >= look) {
                target = engine::lerp(at, plan_[i], len > 0 ? (look - remaining) / len : 0);
                placed = true;
            }
            remaining += len;
            at = plan_[i];
        }
        to_end = remaining;
    }
    Vec3 aim = target - p;
    float angle =
        std::atan2(engine::dot(aim, o.rotation().right()), engine::dot(aim, o.rotation().forward()));
    in.steer = std::clamp(angle / (v.max_steer_degrees * engine::kDegToRad), -1.0f, 1.0f);

    // The speed to hold: the top speed, less for the corners ahead and for stopping at the end.
    float wanted = v.top_speed;
    float ahead = ground_length(plan_[leg] - from);
    for (std::size_t i = leg; i + 1 < plan_.size() && ahead < 80; ++i) {
        float turn = turn_at(plan_[i - 1], plan_[i], plan_[i + 1]);
        float corner = v.top_speed - (v.top_speed - kCornerSpeed) * std::min(1.0f, turn / (engine::kPi / 2));
        wanted = std::min(wanted, std::sqrt(corner * corner + 2 * kBrakeRate * ahead));
        ahead += ground_length(plan_[i + 1] - plan_[i]);
    }
    float end_speed = plan_kind_ == "trigger" ? kTriggerSpeed : 0.0f;
    wanted =
        std::min(wanted, std::sqrt(end_speed * end_speed + 2 * kBrakeRate * std::max(0.0f, to_end - 1.0f)));
    // Sharp off the line (a turn just begun, or the car pointing elsewhere): go slowly.
    if (std::abs(angle) > 0.8f) wanted = std::min(wanted, kCornerSpeed);

    if (plan_kind_ != "trigger" && to_end < 1.5f) {
        in.brake = 1;  // in the zone: stand still until the gauge is full
        in.steer = 0;
        return in;
    }
    if (turn_round(v, angle, in)) return in;
    float error = wanted - speed;
    if (error > 0) {
        in.throttle = std::clamp(error * 0.5f, 0.1f, 1.0f);
    } else if (error < -0.5f) {
        in.brake = std::clamp(-error * 0.4f, 0.0f, 1.0f);
    }
    return in;
}

bool Bot::turn_round(const packages::VehicleController& v, float angle, VehicleInput& in) const {
    const float speed = v.forward_speed();
    const float reach = kKerbReach + std::abs(speed) * kReachPerSpeed;
    // The way on lies behind, or well to the side with a kerb coming up (a corner begun too late): turn
    // round on full lock, the same way throughout, even where "behind" swaps sides.
    if (turning_ == 0 && std::abs(speed) < kCornerSpeed &&
        (std::abs(angle) > kTooFarRound || (std::abs(angle) > kTooSharp && blocked(engine_, v, 1, reach))))
        turning_ = angle > 0 ? 1 : -1;
    if (turning_ != 0 && std::abs(angle) < kTurnedRound) turning_ = 0, backing_ = false;
    if (turning_ == 0) return false;
    // Where the road is too narrow for one sweep: back with the wheels the other way once the nose comes
    // up to a kerb, and go forward again once the tail does.
    if (backing_ && blocked(engine_, v, -1, reach))
        backing_ = false;
    else if (!backing_ && blocked(engine_, v, 1, reach))
        backing_ = true;
    const float way = backing_ ? -1.0f : 1.0f;
    in.steer = static_cast<float>(turning_) * way;
    // Slowly: against the motion the pedal brakes first.
    in.throttle = way * speed < kTurningSpeed ? way * kTurningThrottle : 0.0f;
    return true;
}

int run_bot_game(engine::Engine& engine, Bot& bot) {
    constexpr int kMaxFrames = 60 * 60 * 60 * 3;
    for (int i = 0; i < kMaxFrames && !bot.finished(); ++i) engine.frame(engine::Engine::kHeadlessFrame);
    if (!bot.finished() && bot.report)
        bot.report("bot gave up: the game did not end within three hours of play");
    return bot.outcome() == Bot::Outcome::GameComplete ? 0 : 1;
}

}  // namespace limo::scenes

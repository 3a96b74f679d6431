#include "platform/replay/state_hash.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/scenery/camera_target.h"
#include "platform/scenery/scenery.h"
#include "platform/ui/elements.h"
#include "tests/support/recorder.h"

namespace limo::replay {
namespace {

// A component with a clock of its own, as a count-down keeps one.
class Clocked : public engine::Component {
  public:
    double left = 600;
    // Adds to out without clearing it, so values put there earlier stay. The case that takes 1/60
    // off left expects a new hash, which depends on this value being handed over.
    void time_state(std::vector<double>& out) const override { out.push_back(left); }
};

// A small world: a timer text, a gauge and a moving thing, one frame in.
struct World {
    engine::Engine engine;
    engine::GameObject* thing = nullptr;
    ui::Text* clock = nullptr;
    ui::Image* gauge = nullptr;
    engine::Component* owner = nullptr;
    Clocked* count_down = nullptr;

    World() {
        // The lambda fills World's pointers through this while the scene is built. They do not own
        // their objects, so they are good only as long as the engine's scene keeps those.
        limo::testing::load_test_scene(engine, [this](engine::Scene& scene) {
            thing = &scene.create("Thing");
            owner = &thing->add_component<engine::Component>();
            count_down = &thing->add_component<Clocked>();
            auto& canvas = scene.create("Canvas");
            clock = &scene.create("Clock", &canvas).add_component<ui::Text>();
            clock->text = "10:00";
            gauge = &scene.create("Fuel", &canvas).add_component<ui::Image>();
            gauge->filled = true;
        });
    }
};

struct Change {
    const char* what;
    std::function<void(World&)> change;
};

// The hash of a world before any change, and after each.
std::pair<std::uint64_t, std::vector<std::uint64_t>> hashes(const std::vector<Change>& changes) {
    World baseline;
    std::vector<std::uint64_t> after;
    for (const Change& c : changes) {
        World world;
        c.change(world);
        after.push_back(state_hash(world.engine));
    }
    return {state_hash(baseline.engine), after};
}

TEST(StateHash, TheSameWorldGivesTheSameHash) {
    World a, b;
    EXPECT_EQ(state_hash(a.engine), state_hash(b.engine));
    // A 64-bit hash written at four bits a character takes 16 characters.
    EXPECT_EQ(state_hash_text(a.engine).size(), 16u);
}

TEST(StateHash, EachThingThatMattersChangesTheHash) {
    const std::vector<Change> cases = {
        {"one more frame", [](World& w) { w.engine.frame(engine::Engine::kHeadlessFrame); }},
        {"a thing moved a millimetre",
         [](World& w) {
             w.thing->set_position({0.001f, 0, 0});
         }},
        {"a thing hidden", [](World& w) { w.thing->set_active(false); }},
        {"a component switched off", [](World& w) { w.owner->set_enabled(false); }},
        {"the count-down's text", [](World& w) { w.clock->text = "09:59"; }},
        {"a gauge's fill", [](World& w) { w.gauge->set_fill_amount(0.5f); }},
        {"a component's own clock", [](World& w) { w.count_down->left -= 1.0 / 60; }},
        {"a delayed call waiting", [](World& w) { w.owner->invoke("Later", 2.0, [] {}); }},
        {"a stored setting", [](World& w) { w.engine.prefs().set_int("Score", 1); }},
        {"a stored setting's type", [](World& w) { w.engine.prefs().set_float("Score", 0.0f); }},
        {"the time scale", [](World& w) { w.engine.set_time_scale(0.5f); }},
    };
    const auto [before, after] = hashes(cases);
    for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_NE(after[i], before) << cases[i].what;
}

// A window builds things a headless run never does (the menus' city behind them, the camera's mark) and
// stores the player's settings of the window between frames: none of it is what the game reached, and a
// window's recording replays headless, so none of it changes the hash.
TEST(StateHash, WhatOnlyTheWindowReadsLeavesTheHashAsItIs) {
    const std::vector<Change> cases = {
        {"a city to draw behind a menu",
         [](World& w) {
             std::vector<scenery::DrawItem> city(3);
             city[1].model = "limousine";
             w.engine.scenes().active()->create("Backdrop").add_component<scenery::Scenery>(std::move(city));
         }},
        {"a camera's mark",
         [](World& w) {
             auto& eye = w.engine.scenes().active()->create("BackdropCamera");
             eye.set_position({2.8f, 0, 34});
             eye.add_component<scenery::CameraTarget>();
         }},
        {"scenery on a thing the game moves", [](World& w) { w.thing->add_component<scenery::Scenery>(); }},
        {"the window's volume",
         [](World& w) { w.engine.prefs().set_float("limo.settings.masterVolume", 0.5f); }},
        {"a key binding", [](World& w) { w.engine.prefs().set_string("limo.settings.key.drive", "Up"); }},
    };
    const auto [before, after] = hashes(cases);
    for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(after[i], before) << cases[i].what;
    // Only the scenery is left out: the thing it sits on still counts.
    World moved;
    moved.thing->add_component<scenery::Scenery>();
    moved.thing->set_position({0.001f, 0, 0});
    EXPECT_NE(state_hash(moved.engine), before);
}

TEST(StateHash, TheSameDelayedCallAskedForOneFrameLaterDiffers) {
    World early, late;
    // Both worlds end on the same frame with one call named Later waiting, but the early one has
    // already waited one frame of its 2 seconds. A hash of just the names or number of waiting
    // calls would miss that.
    early.owner->invoke("Later", 2.0, [] {});
    early.engine.frame(engine::Engine::kHeadlessFrame);
    late.engine.frame(engine::Engine::kHeadlessFrame);
    late.owner->invoke("Later", 2.0, [] {});
    EXPECT_NE(state_hash(early.engine), state_hash(late.engine));
}

}  // namespace
}  // namespace limo::replay

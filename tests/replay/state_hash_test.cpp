#include "platform/replay/state_hash.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/engine/engine.h"
#include "platform/ui/elements.h"
#include "tests/support/recorder.h"

namespace limo::replay {
namespace {

// A component with a clock of its own, as a count-down keeps one.
class Clocked : public engine::Component {
  public:
    double left = 600;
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

TEST(StateHash, TheSameWorldGivesTheSameHash) {
    World a, b;
    EXPECT_EQ(state_hash(a.engine), state_hash(b.engine));
    EXPECT_EQ(state_hash_text(a.engine).size(), 16u);
}

TEST(StateHash, EachThingThatMattersChangesTheHash) {
    struct Case {
        const char* what;
        std::function<void(World&)> change;
    };
    const Case cases[] = {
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
    World baseline;
    const std::uint64_t before = state_hash(baseline.engine);
    for (const Case& c : cases) {
        World world;
        c.change(world);
        EXPECT_NE(state_hash(world.engine), before) << c.what;
    }
}

TEST(StateHash, TheSameDelayedCallAskedForOneFrameLaterDiffers) {
    World early, late;
    early.owner->invoke("Later", 2.0, [] {});
    early.engine.frame(engine::Engine::kHeadlessFrame);
    late.engine.frame(engine::Engine::kHeadlessFrame);
    late.owner->invoke("Later", 2.0, [] {});
    EXPECT_NE(state_hash(early.engine), state_hash(late.engine));
}

}  // namespace
}  // namespace limo::replay

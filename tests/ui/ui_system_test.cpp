/*
 * Builds small scenes in a headless engine and checks how the UI system picks what a click lands
 * on, in what order it draws objects, and that an image's fill amount stays within range. Each
 * scene test fills a Screen through load_test_scene, takes the engine's UiSystem service and sends
 * it points. Results are read two ways: from what click() or hit_test() returns, and from the
 * commands that the bound handlers append to Screen::clicks. The draw order test changes one scene
 * step by step, so each of its expectations rests on the steps before it.
 */
#include "platform/ui/ui_system.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "tests/support/recorder.h"

namespace limo::ui {
namespace {

using engine::GameObject;

// The handlers made by button() capture this, so a Screen has to stay where it was built for as
// long as its buttons can be clicked.
struct Screen {
    engine::Engine engine;
    std::vector<std::string> clicks;
    GameObject* canvas = nullptr;

    GameObject& button(GameObject& parent, const std::string& name, Rect r, const std::string& command) {
        auto& o = parent.create_child(name);
        o.add_component<RectTransform>(r);
        o.add_component<Button>().bind(command, [this, command] { clicks.push_back(command); });
        return o;
    }
};

TEST(ClickRouting, TopMostClickableButtonUnderThePointerTakesTheClick) {
    Screen s;
    GameObject *play = nullptr, *over = nullptr;
    // The scene is built before load_test_scene returns, which is why the pointers set inside the
    // lambda can be used right after it.
    limo::testing::load_test_scene(s.engine, [&](engine::Scene& scene) {
        s.canvas = &scene.create("Canvas");
        s.canvas->add_component<Canvas>();
        play = &s.button(*s.canvas, "Play", {100, 100, 200, 80}, "Play");
        over = &s.button(*s.canvas, "Over", {150, 100, 200, 80}, "Over");  // drawn later: on top
    });
    auto& ui = s.engine.service<UiSystem>();
    // Play spans x 100 to 300 and Over x 150 to 350, so x = 160 lies in both while x = 110 lies in
    // Play alone.
    EXPECT_EQ(ui.click(160, 120).target, over);
    EXPECT_EQ(ui.click(110, 120).target, play);
    over->get_component<Button>()->interactable = false;
    auto r = ui.click(160, 120);
    EXPECT_EQ(r.target, over) << "a button that is not clickable still covers what lies under it";
    EXPECT_FALSE(r.acted);
    over->set_active(false);
    EXPECT_EQ(ui.click(160, 120).target, play);
    // Four clicks leave three entries, because the one on the button that was not interactable ran
    // no handler.
    EXPECT_THAT(s.clicks, ::testing::ElementsAre("Over", "Play", "Play"));
    EXPECT_EQ(ui.click(1000, 600).hit, UiSystem::Hit::Nothing);
}

TEST(ClickRouting, BlockingPanelStopsClicksButItsOwnButtonsWork) {
    Screen s;
    GameObject* loading = nullptr;
    limo::testing::load_test_scene(s.engine, [&](engine::Scene& scene) {
        s.canvas = &scene.create("Canvas");
        s.canvas->add_component<Canvas>();
        s.button(*s.canvas, "LevelButton", {100, 100, 200, 80}, "SceneChange1");
        loading = &s.canvas->create_child("Loading");
        loading->add_component<RectTransform>(Rect::full_screen());
        loading->add_component<Panel>(true);
        s.button(*loading, "Banner", {900, 600, 100, 50}, "_CallBanner");
        // A second canvas sorted above draws over everything in the first.
        auto& top = scene.create("Top");
        top.add_component<Canvas>(5);
        s.button(top, "Top", {100, 100, 50, 50}, "Top");
    });
    auto& ui = s.engine.service<UiSystem>();
    // This point is inside LevelButton but outside Top, which ends at x = 150, so the full-screen
    // panel is what it meets.
    EXPECT_EQ(ui.click(200, 150).hit, UiSystem::Hit::Blocked);
    EXPECT_TRUE(ui.click(950, 620).acted);
    EXPECT_TRUE(ui.click(110, 110).acted);
    loading->set_active(false);
    EXPECT_TRUE(ui.click(200, 150).acted);
    EXPECT_THAT(s.clicks, ::testing::ElementsAre("_CallBanner", "Top", "SceneChange1"));
}

TEST(ClickRouting, ClickFilterTakesClicksFirst) {
    Screen s;
    limo::testing::load_test_scene(s.engine, [&](engine::Scene& scene) {
        s.canvas = &scene.create("Canvas");
        s.canvas->add_component<Canvas>();
        s.button(*s.canvas, "Play", {0, 0, 1280, 720}, "Play");
    });
    auto& ui = s.engine.service<UiSystem>();
    bool covered = true;
    // The filter holds covered by reference, so changing the variable below switches it off
    // without removing it.
    ui.add_click_filter([&](float, float) { return covered; });
    ui.click(10, 10);
    covered = false;
    ui.click(10, 10);
    EXPECT_THAT(s.clicks, ::testing::ElementsAre("Play"));
}

// The draw order is kept between look-ups; each change of the scenes' trees between two look-ups shows in
// the next one.
TEST(DrawOrder, FollowsEveryChangeMadeBetweenLookUps) {
    Screen s;
    GameObject *low = nullptr, *high = nullptr, *panel = nullptr;
    engine::Scene* scene = nullptr;
    limo::testing::load_test_scene(s.engine, [&](engine::Scene& made) {
        scene = &made;
        low = &made.create("Low");
        low->add_component<Canvas>(1);
        high = &made.create("High");
        high->add_component<Canvas>(2);
        panel = &low->create_child("Panel");
        panel->add_component<RectTransform>(Rect{0, 0, 100, 100});
    });
    auto& ui = s.engine.service<UiSystem>();
    auto names = [&ui] {
        std::string out;
        for (GameObject* o : ui.draw_order()) out += (out.empty() ? "" : " ") + o->name();
        return out;
    };
    EXPECT_EQ(names(), "Low Panel High");
    // Panel has a rectangle around this point but no Button yet, so there is nothing to hit.
    EXPECT_EQ(ui.hit_test(50, 50).hit, UiSystem::Hit::Nothing);

    low->get_component<Canvas>()->sort_order = 3;
    EXPECT_EQ(names(), "High Low Panel") << "a sort order set after a look-up";

    panel->add_component<Button>().bind("Go", [&s] { s.clicks.push_back("Go"); });
    EXPECT_EQ(ui.hit_test(50, 50).hit, UiSystem::Hit::Button) << "a component added after a look-up";
    ASSERT_NE(ui.find_button("Go"), nullptr);

    s.button(*high, "Late", {0, 0, 100, 100}, "Late");
    EXPECT_EQ(names(), "High Late Low Panel") << "an object made after a look-up";
    // Late and Panel overlap here; Panel wins because its canvas now sorts at 3, above High's 2.
    EXPECT_EQ(ui.hit_test(50, 50).target, panel);

    panel->set_parent(high);
    EXPECT_EQ(names(), "High Late Panel Low") << "an object moved under another canvas";

    high->set_active(false);
    EXPECT_EQ(names(), "Low");
    // Go's button sits on Panel, which was moved under High and so goes inactive with it.
    EXPECT_EQ(ui.find_button("Go"), nullptr);
    high->set_active(true);

    low->get_component<Canvas>()->sort_order = 2;
    EXPECT_EQ(names(), "Low High Late Panel") << "the same sort order: in the order they were made";
    // Both canvases still sort at 2, so only the change of scene can move Low behind High here.
    s.engine.scenes().keep_alive(*low);
    EXPECT_EQ(names(), "High Late Panel Low") << "the kept-alive scene draws after the active one";
    high->create_child("Bare");
    EXPECT_EQ(names(), "High Late Panel Bare Low") << "an object without components made after a look-up";

    auto& made = scene->create("Made");
    made.add_component<Canvas>(0);
    EXPECT_EQ(names(), "Made High Late Panel Bare Low") << "a canvas made during play";

    s.engine.destroy(*high);
    EXPECT_EQ(names(), "Made Low") << "an object to be destroyed no longer draws";
    // The frame lets the engine carry out the pending destruction; the order must read the same
    // before and after it.
    s.engine.frame(engine::Engine::kHeadlessFrame);
    EXPECT_EQ(names(), "Made Low");
    EXPECT_EQ(ui.find_button("Late"), nullptr);
}

TEST(Image, FillAmountIsClampedToZeroOne) {
    struct Case {
        float set, expected;
    };
    // The values cover below the range, inside it, exactly on the upper bound and above it.
    for (Case c : {Case{-0.5f, 0}, Case{0.25f, 0.25f}, Case{1.0f, 1.0f}, Case{1.7f, 1.0f}}) {
        Image image;
        image.set_fill_amount(c.set);
        EXPECT_FLOAT_EQ(image.fill_amount(), c.expected) << "set " << c.set;
    }
}

}  // namespace
}  // namespace limo::ui

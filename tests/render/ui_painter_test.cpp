// The game's screen as the painter lays it out on windows of several shapes: texts inside their panels,
// no object names on buttons, controls clear of the banner places and kept to the window's edges.
#include "platform/render/ui_painter.h"

#include <gtest/gtest.h>

#include <functional>

#include "ads/scene_names.h"
#include "platform/engine/scene.h"
#include "tests/render/game_window.h"

namespace limo::render {
namespace {

using namespace limo::render::window_testing;

bool inside(const ui::Rect& inner, const ui::Rect& outer, float slack = 0.5f) {
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack &&
           inner.x + inner.w <= outer.x + outer.w + slack && inner.y + inner.h <= outer.y + outer.h + slack;
}

bool meets(const ui::Rect& a, const ui::Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

std::string without_breaks(std::string s) {
    std::erase_if(s, [](char c) { return c == '\n' || c == ' '; });
    return s;
}

struct Size {
    int w, h;
};

class PanelTexts : public GameWindowTest, public ::testing::WithParamInterface<Size> {
  protected:
    // The painted text of the element at `path` lies inside its own rectangle and inside `panel`.
    void expect_inside(const std::string& path, const std::string& panel, const std::string& shot_name) {
        window_->set_size(GetParam().w, GetParam().h);
        play(0.1);
        shot(shot_name + "_" + std::to_string(GetParam().w) + "x" + std::to_string(GetParam().h));
        const std::string words = find(path).get_component<ui::Text>()->text;
        ASSERT_FALSE(words.empty()) << path;
        const ui::Rect area = window_rect(path), box = window_rect(panel);
        const UiPainter::PaintedText* painted = nullptr;
        for (auto& t : window_->painted_texts())
            if (without_breaks(t.text) == without_breaks(words)) painted = &t;
        ASSERT_NE(painted, nullptr) << path << " is not painted";
        EXPECT_TRUE(inside(painted->drawn, area))
            << path << ": text " << painted->drawn.x << "," << painted->drawn.y << " " << painted->drawn.w
            << "x" << painted->drawn.h << " in " << area.x << "," << area.y << " " << area.w << "x" << area.h;
        EXPECT_TRUE(inside(painted->drawn, box)) << path << " spills out of " << panel;
        // Wrapped, not shrunk to nothing: it stays readable.
        EXPECT_GT(painted->fit, 0.5f) << path;
        EXPECT_GT(std::count(painted->text.begin(), painted->text.end(), '\n'), 1) << path << " did not wrap";
    }
};

TEST_P(PanelTexts, TheInstructionTheIntroAndTheLongestOfferStayInsideTheirPanels) {
    start_level(0);
    expect_inside("HUD/Instruction/Text", "HUD/Instruction", "instruction");
    run("click _Intrect");
    play(1);
    run("teleport walker car");
    play(kFrame, 1);
    run("click Tavik_UIInteractionButton");
    play(4.2);
    expect_inside("MissionCanvas/Intro/Text", "MissionCanvas/Intro", "intro");

    // The wedding couple's offer is the longest.
    start_level(5);
    play(5.5);
    run("click _PickCall");
    const std::string offer = "Hi there we want to book limousine for our wedding if you could pick us";
    auto* message = find("MissionCanvas/Call/Box/Message").get_component<ui::Text>();
    for (int i = 0; i < 60 * 15 && message->text != offer; ++i) engine_.frame(kFrame);
    ASSERT_EQ(message->text, offer);
    expect_inside("MissionCanvas/Call/Box/Message", "MissionCanvas/Call/Box", "phone_offer");
}

INSTANTIATE_TEST_SUITE_P(Sizes, PanelTexts, ::testing::Values(Size{1280, 720}, Size{800, 600}));

// A name like "PauseButton", "WalkLeft" or "Tavik_UIInteractionButton": a capital inside it, or an
// underscore.
bool looks_like_an_object_name(const std::string& name) {
    for (std::size_t i = 1; i < name.size(); ++i)
        if (name[i] == '_' || (std::isupper(static_cast<unsigned char>(name[i])) &&
                               std::islower(static_cast<unsigned char>(name[i - 1]))))
            return true;
    return false;
}

void each_object(engine::GameObject& o, const std::function<void(engine::GameObject&)>& visit) {
    visit(o);
    for (auto* c : o.children()) each_object(*c, visit);
}

TEST_F(GameWindowTest, NoButtonOfAnySceneShowsAnObjectName) {
    struct Visit {
        std::string scene;
        int level;
    };
    int checked = 0;
    for (const Visit& v : {Visit{"Mainmenu", 0}, Visit{"LevelSelection", 0}, Visit{"Track", 0},
                           Visit{scene_names::kGamePlay, 0}, Visit{scene_names::kGamePlay, 3},
                           Visit{scene_names::kGamePlay, 5}}) {
        run("prefs Level = " + std::to_string(v.level));
        run("load " + v.scene);
        play(0.3);
        ASSERT_EQ(engine_.scenes().active_name(), v.scene);
        for (auto& root : engine_.scenes().active()->objects())
            each_object(*root, [&](engine::GameObject& o) {
                if (!o.get_component<ui::Button>() && !o.get_component<ui::Image>()) return;
                if (!o.get_component<ui::Button>() && !o.get_component<ui::Text>()) return;
                ButtonFace face = button_face(o);
                ++checked;
                EXPECT_TRUE(face.icon != Icon::None || !face.label.empty()) << o.path() << " shows nothing";
                if (looks_like_an_object_name(o.name())) {
                    EXPECT_EQ(face.label.find(o.name()), std::string::npos)
                        << v.scene << ": " << o.path() << " shows \"" << face.label << "\"";
                }
            });
    }
    EXPECT_GT(checked, 40);
}

// The places a banner can take while the menus or a level are up: the primary network's banners at its six
// positions and the secondary network's left and right banners (the same top corners).
std::vector<ui::Rect> banner_places() {
    const float w = 320, h = 50, right = ui::kReferenceWidth - w, bottom = ui::kReferenceHeight - h;
    return {{0, 0, w, h},      {right / 2, 0, w, h},      {right, 0, w, h},
            {0, bottom, w, h}, {right / 2, bottom, w, h}, {right, bottom, w, h}};
}

TEST_F(GameWindowTest, NoHudControlMeetsABannerPlace) {
    int checked = 0;
    for (auto [scene, level] :
         {std::pair{scene_names::kGamePlay, 0}, {scene_names::kGamePlay, 4}, {"Track", 0}}) {
        run(std::string("prefs Level = ") + std::to_string(level));
        run(std::string("load ") + scene);
        play(0.3);
        for (auto& root : engine_.scenes().active()->objects()) {
            if (root->name() != "HUD" && root->name() != "OnFootCanvas" && root->name() != "Driver") continue;
            each_object(*root, [&](engine::GameObject& o) {
                auto* rect = o.get_component<ui::RectTransform>();
                const bool control = o.get_component<ui::Button>() || o.get_component<ui::Text>() ||
                                     o.get_component<ui::Image>();
                if (!rect || !control) return;
                ++checked;
                for (const ui::Rect& b : banner_places())
                    EXPECT_FALSE(meets(rect->rect, b)) << scene << " " << level << ": " << o.path()
                                                       << " meets the banner at " << b.x << "," << b.y;
            });
        }
    }
    EXPECT_GT(checked, 15);
}

class WideAndNarrow : public GameWindowTest, public ::testing::WithParamInterface<Size> {};

TEST_P(WideAndNarrow, TheLeftControlsTouchTheLeftEdgeAndTheRightOnesTheRight) {
    choose_touch_controls(TouchControls::On);
    start_level(4);
    window_->set_size(GetParam().w, GetParam().h);
    play(0.2);
    auto p = shot("hud_" + std::to_string(GetParam().w) + "x" + std::to_string(GetParam().h));
    ASSERT_EQ(p.width, GetParam().w);
    const float scale = window_->layout().scale;
    const ui::Rect left = window_rect("HUD/Controls/Left"),
                   accelerate = window_rect("HUD/Controls/Accelerate");
    const ui::Rect pause = window_rect("HUD/PauseButton");
    // As far from their edges as in the 1280 x 720 layout, scaled: no band, no stretching.
    EXPECT_NEAR(left.x, 40 * scale, 1);
    EXPECT_NEAR(static_cast<float>(p.width) - (accelerate.x + accelerate.w), 60 * scale, 1);
    EXPECT_NEAR(static_cast<float>(p.width) - (pause.x + pause.w), 20 * scale, 1);
    EXPECT_NEAR(static_cast<float>(p.height) - (left.y + left.h), 60 * scale, 1);
    EXPECT_NEAR(left.w, 140 * scale, 0.5);
    // The faces are drawn where the layout puts them: darker than the view just outside their edge.
    int checked = 0;
    for (const ui::Rect& r : {left, accelerate}) {
        const int y = static_cast<int>(r.y + r.h / 2);
        auto in = p.at(static_cast<int>(r.x + 4), y), out = p.at(std::max(0, static_cast<int>(r.x) - 4), y);
        if (r.x < 5) continue;
        // Over a road in shadow the view is as dark as the face itself; the lit side still shows it.
        if ((out[0] * 3 + out[1] * 6 + out[2]) / 10 <= 40) continue;
        ++checked;
        EXPECT_LT(in[0] + 8, out[0]) << r.x;
    }
    EXPECT_GT(checked, 0) << "no control face checked against a lit view";
}

INSTANTIATE_TEST_SUITE_P(Sizes, WideAndNarrow,
                         ::testing::Values(Size{800, 600}, Size{2560, 1080}, Size{1280, 720}));

}  // namespace
}  // namespace limo::render

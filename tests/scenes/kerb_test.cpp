// The kerbs along the pavements hold the car on the road and crash nothing: a slow car that meets one is
// pushed back onto the road, a fast one is stopped short of the walls, a walker steps over them, and the
// window draws nothing of them but the scenery's kerb stones.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/media/keyboard.h"
#include "platform/packages/walking_character.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/scene_snapshot.h"
#include "scenes/gameplay_map.h"
#include "scenes/gameplay_scenery.h"
#include "tests/scenes/gameplay_fixture.h"

namespace limo::game {
namespace {

using engine::Vec3;
using testing::Gameplay;

// The avenue along x = 0 runs between x = -6 and 6; the pavement of the block east of it starts at 6.1
// and its building's wall at 14.
constexpr float kKerbX = 6.1f;
constexpr float kWallX = 14.0f;
constexpr float kHalfLength = 2.6f;  // of the car's body

TEST(KerbTest, ACarMeetingAKerbStaysOnTheRoadAndNothingCrashes) {
    struct Case {
        const char* what;
        float speed;
        bool pushed_back;
    };
    for (const Case& c : {Case{"at walking pace", 2.0f, true}, Case{"slowly", 4.5f, true},
                          Case{"at town speed", 12.0f, false}, Case{"at the top speed", 20.0f, false}}) {
        SCOPED_TRACE(c.what);
        Gameplay g(4);
        g.engine.run_frames(2);
        // Across the avenue, nose to the kerb of the east pavement, coming at it square.
        const engine::Quat east = engine::Quat::yaw(90);
        ASSERT_NEAR(east.rotate({0, 0, 1}).x, 1.0f, 1e-4f);
        ASSERT_TRUE(packages::teleport_car(g.engine, {{2.0f, 0, 60}, east}));
        auto* body = g.car().object().get_component<physics::Rigidbody>();
        ASSERT_NE(body, nullptr);
        g.engine.run_frames(1);
        body->set_velocity({c.speed, 0, 0});
        float furthest = -1e9f, back_speed = 0;
        for (int i = 0; i < 240; ++i) {
            g.engine.run_frames(1);
            const Vec3 at = g.car().object().position();
            furthest = std::max(furthest, at.x);
            back_speed = std::min(back_speed, body->velocity().x);
        }
        const float nose = furthest + kHalfLength;
        EXPECT_LT(nose, kKerbX + 0.4f) << "the car's nose went over the kerb";
        EXPECT_LT(nose, kWallX) << "the car reached the wall";
        EXPECT_FALSE(g.shown(g.canvas_child(Panel::Failure))) << "meeting a kerb crashed the level";
        if (c.pushed_back) {
            EXPECT_LT(back_speed, -0.5f) << "the kerb did not push the car back";
            EXPECT_LT(g.car().object().position().x, furthest - 0.3f) << "the car is not back on the road";
        }
    }
}

// The crash rule stands: the building behind the kerb still fails the level.
TEST(KerbTest, TheBuildingBehindAKerbStillCrashes) {
    Gameplay g(4);
    g.engine.run_frames(2);
    ASSERT_TRUE(packages::teleport_car(g.engine, {{kWallX + 0.5f, 0, 60}, {}}));
    g.engine.run_frames(3);
    EXPECT_TRUE(g.shown(g.canvas_child(Panel::Failure)));
}

// The chauffeur on foot walks off the road onto the pavement: the kerb's raised edge lies between the
// knee and the chest its walk feels ahead at.
TEST(KerbTest, AWalkerStepsOverAKerb) {
    Gameplay g(0);
    g.engine.run_frames(2);
    auto* walker = g.engine.find_first<packages::WalkingCharacter>();
    ASSERT_NE(walker, nullptr);
    ASSERT_TRUE(packages::teleport_walker(g.engine, {{3.0f, 0, 60}, engine::Quat::yaw(90)}));
    auto& keys = g.engine.service<media::Keyboard>();
    keys.press(media::Key::W);
    g.engine.run_frames(240);
    keys.release(media::Key::W);
    EXPECT_GT(walker->object().position().x, kKerbX + 1.5f) << "the walker was stopped at the kerb";
}

// Nothing of the raised edges is drawn: the window shows the scenery's kerb stones, not boxes over them.
TEST(KerbTest, TheRaisedEdgesAreNotDrawn) {
    Gameplay g(4);
    g.engine.run_frames(2);
    const auto edges =
        scenes::kerb_edges(scenes::load_gameplay_map(scenes::default_asset_dir() / "gameplay_map.json"));
    ASSERT_FALSE(edges.empty());
    const render::SceneSnapshot snap = render::take_scene_snapshot(g.engine);
    for (const scenery::DrawItem& item : snap.items)
        for (const scenes::KerbEdge& edge : edges)
            EXPECT_FALSE(std::abs(item.position.x - edge.centre.x) < 1e-3f &&
                         std::abs(item.position.y - edge.centre.y) < 1e-3f &&
                         std::abs(item.position.z - edge.centre.z) < 1e-3f)
                << "a raised kerb edge is drawn at " << edge.centre.x << ", " << edge.centre.z;
}

}  // namespace
}  // namespace limo::game

#include "game/levels.h"
#include "ads/scene_names.h"

#include <gtest/gtest.h>

#include <set>
#include <string_view>

namespace limo::game {
namespace {

// The level selection stores 0 to 9, and the outcome moves on by one: each of them has exactly one row,
// and a value outside has none.
TEST(Levels, EveryStoredLevelHasOneRowAndOthersNone) {
    ASSERT_EQ(stored_levels().size(), 10u);
    for (int level = 0; level <= 9; ++level) {
        SCOPED_TRACE(level);
        const StoredLevel* row = level_row(level);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->stored_level, level);
        EXPECT_EQ(row, &stored_levels()[static_cast<std::size_t>(level)])
            << "rows in the order of the levels";
    }
    for (int outside : {-1, 10, 1000}) EXPECT_FALSE(level_row(outside)) << outside;
}

// Two rides on one welcome panel, or one relay name for two levels, would send one level's button or walk
// to the other's script.
TEST(Levels, EachRideHasItsOwnWelcomePanelAndRelays) {
    std::set<Panel> panels;
    std::set<std::string_view> relays;
    for (const StoredLevel& level : stored_levels()) {
        if (!level.ride) continue;
        SCOPED_TRACE(level.stored_level);
        EXPECT_TRUE(panels.insert(level.ride->welcome_panel).second);
        EXPECT_TRUE(relays.insert(level.ride->arrival_relay).second);
        EXPECT_TRUE(relays.insert(level.ride->drop_relay).second);
        EXPECT_EQ(level_welcoming_on(level.ride->welcome_panel), &level);
        EXPECT_FALSE(level.walkers.empty()) << "a ride needs passengers to arrive";
    }
    EXPECT_FALSE(level_welcoming_on(Panel::Call));
}

// A full gauge does something in every level of the gameplay scene, and nothing is staged for a level that
// plays in a scene of its own (the track day).
TEST(Levels, StagesBelongToTheGameplayScenesLevels) {
    for (const StoredLevel& level : stored_levels()) {
        SCOPED_TRACE(level.stored_level);
        bool gameplay = std::string_view(level.scene) == scene_names::kGamePlay;
        EXPECT_EQ(gameplay, !level.stages.empty());
        EXPECT_TRUE(gameplay || !(level.ride || level.offer || level.refuel));
    }
}

}  // namespace
}  // namespace limo::game

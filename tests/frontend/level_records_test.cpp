/*
 * Checks how completed levels are recorded in the preferences and read back as a best time, a star
 * count and a line of text. Each test works on a store of its own, and record_completion is
 * followed by reads both through the helpers and by raw key, so the stored key names are pinned
 * too.
 */
#include "frontend/level_records.h"

#include <gtest/gtest.h>

#include <cmath>

#include "frontend/progress.h"
#include "platform/engine/log.h"
#include "platform/engine/prefs.h"

namespace limo::frontend {
namespace {

// The log comes first because prefs is constructed with it; members are built in this order and
// destroyed in reverse.
struct Store {
    engine::Log log;
    engine::Prefs prefs{":memory:", log};
};

TEST(LevelRecords, KeepTheBestTimeAndTheMostStarsUnderTheirOwnKeys) {
    Store store;
    engine::Prefs& prefs = store.prefs;
    EXPECT_FALSE(best_time(prefs, 4)) << "a level never completed has no best time";
    EXPECT_EQ(record_line(prefs, 4), "");

    LevelResult first = record_completion(prefs, 4, 42.5, 310, 2);
    EXPECT_TRUE(first.new_best);
    EXPECT_DOUBLE_EQ(first.best, 42.5);
    // Times are stored as float, and 42.5 is exact in binary, so the double comparisons here hold
    // without rounding.
    EXPECT_FLOAT_EQ(prefs.get_float("BestTime4"), 42.5f);
    EXPECT_EQ(prefs.get_int("Stars4"), 2);

    // Slower with more stars cannot happen by time, but a record keeps each figure's best on its own.
    LevelResult slower = record_completion(prefs, 4, 50, 300, 3);
    EXPECT_FALSE(slower.new_best);
    EXPECT_DOUBLE_EQ(slower.best, 42.5);
    EXPECT_EQ(best_stars(prefs, 4), 3);
    LevelResult faster = record_completion(prefs, 4, 30, 280, 1);
    EXPECT_TRUE(faster.new_best);
    EXPECT_DOUBLE_EQ(*best_time(prefs, 4), 30);
    EXPECT_EQ(best_stars(prefs, 4), 3) << "stars never go down";
    EXPECT_EQ(record_line(prefs, 4), "\u2605\u2605\u2605  0:30");

    EXPECT_FALSE(best_time(prefs, 5)) << "each level keeps its own";
    // Recording a completion leaves the progress keys alone; both still read as the default 0.
    EXPECT_EQ(prefs.get_int(kLevelKey), 0);
    EXPECT_EQ(prefs.get_int("Unlock"), 0);
}

TEST(LevelRecords, DamagedStoredValuesReadAsNoRecordOrTheNearestStars) {
    Store store;
    engine::Prefs& prefs = store.prefs;
    // A best of zero or less could not be beaten by a real time, and a comparison with NaN is
    // false whichever way it goes, so such values must count as no record.
    for (float damaged : {-5.0f, 0.0f, std::nanf(""), INFINITY}) {
        prefs.set_float(best_time_key(2), damaged);
        EXPECT_FALSE(best_time(prefs, 2)) << damaged;
    }
    prefs.set_int(stars_key(2), 99);
    EXPECT_EQ(best_stars(prefs, 2), 3);
    prefs.set_int(stars_key(2), -1);
    EXPECT_EQ(best_stars(prefs, 2), 0);
    // A damaged best is beaten by the next completion.
    EXPECT_TRUE(record_completion(prefs, 2, 61, 400, 1).new_best);
    EXPECT_EQ(record_line(prefs, 2), "\u2605\u2606\u2606  1:01");
}

TEST(LevelRecords, ClockAndStarTexts) {
    // Seconds are cut, not rounded: 59.99 gives 0:59. Minutes are not padded, and a negative time
    // reads as zero.
    EXPECT_EQ(clock_text(0), "0:00");
    EXPECT_EQ(clock_text(59.99), "0:59");
    EXPECT_EQ(clock_text(65), "1:05");
    EXPECT_EQ(clock_text(600), "10:00");
    EXPECT_EQ(clock_text(-3), "0:00");
    EXPECT_EQ(star_text(0), "\u2606\u2606\u2606");
    EXPECT_EQ(star_text(2), "\u2605\u2605\u2606");
}

}  // namespace
}  // namespace limo::frontend

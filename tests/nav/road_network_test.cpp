#include "platform/nav/road_network.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace limo::nav {
namespace {

using engine::Vec3;

// A square block with roads on three sides (its west side has none), and an island road far away:
//
//   D(0,100) ------ C(100,100)
//                        |
//   A(0,0) -------- B(100,0)         E(500,0) -- F(600,0)
RoadNetwork town() {
    RoadNetwork n;
    n.add_road({0, 0, 0}, {100, 0, 0});
    n.add_road({100, 0, 0}, {100, 0, 100});
    n.add_road({100, 0, 100}, {0, 0, 100});
    n.add_road({500, 0, 0}, {600, 0, 0});
    return n;
}

struct Case {
    const char* name;
    Vec3 from, to;
    std::vector<Vec3> points;  // empty: no route
    float length;
    std::string reason;
};

const Case kCases[] = {
    {"same point", {50, 0, 0}, {50, 0, 0}, {{50, 0, 0}}, 0, ""},
    {"along one road", {10, 0, 0}, {90, 0, 0}, {{10, 0, 0}, {90, 0, 0}}, 80, ""},
    {"both ends snapped onto the road", {10, 0, 4}, {90, 0, -3}, {{10, 0, 0}, {90, 0, 0}}, 80, ""},
    {"to the neighbouring road", {50, 0, 0}, {100, 0, 50}, {{50, 0, 0}, {100, 0, 0}, {100, 0, 50}}, 100, ""},
    {"round the block where no road cuts across",
     {0, 0, 0},
     {0, 0, 100},
     {{0, 0, 0}, {100, 0, 0}, {100, 0, 100}, {0, 0, 100}},
     300,
     ""},
    {"backwards round the block",
     {0, 0, 100},
     {20, 0, 0},
     {{0, 0, 100}, {100, 0, 100}, {100, 0, 0}, {20, 0, 0}},
     280,
     ""},
    {"to the island", {0, 0, 0}, {550, 0, 0}, {}, 0, "no road joins the start to the target"},
    {"target off the map",
     {0, 0, 0},
     {50, 0, 50},
     {},
     0,
     "the target is off the map, 50 m from the nearest road"},
    {"start off the map",
     {300, 0, 300},
     {0, 0, 0},
     {},
     0,
     "the start is off the map, 283 m from the nearest road"},
};

TEST(RoadNetwork, RoutesOnAHandMadeTown) {
    RoadNetwork n = town();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Route r = n.route(c.from, c.to);
        ASSERT_EQ(r.points.size(), c.points.size());
        for (std::size_t i = 0; i < c.points.size(); ++i) {
            EXPECT_NEAR(r.points[i].x, c.points[i].x, 1e-3f) << "point " << i;
            EXPECT_NEAR(r.points[i].z, c.points[i].z, 1e-3f) << "point " << i;
        }
        EXPECT_NEAR(r.length, c.length, 1e-3f);
        EXPECT_EQ(r.found(), !c.points.empty());
        EXPECT_EQ(r.reason, c.reason);
    }
}

TEST(RoadNetwork, AnEmptyNetworkSaysSo) {
    Route r = RoadNetwork{}.route({0, 0, 0}, {1, 0, 1});
    EXPECT_FALSE(r.found());
    EXPECT_EQ(r.reason, "there are no roads here");
}

TEST(RoadNetwork, TakesTheShorterOfTwoWays) {
    // A ring of four roads; from near one corner to the opposite side, one way is clearly shorter.
    RoadNetwork n;
    n.add_road({0, 0, 0}, {100, 0, 0});
    n.add_road({100, 0, 0}, {100, 0, 100});
    n.add_road({100, 0, 100}, {0, 0, 100});
    n.add_road({0, 0, 100}, {0, 0, 0});
    Route r = n.route({90, 0, 0}, {90, 0, 100});
    EXPECT_NEAR(r.length, 10 + 100 + 10, 1e-3f);
    Route back = n.route({10, 0, 100}, {10, 0, 0});
    EXPECT_NEAR(back.length, 10 + 100 + 10, 1e-3f);
}

TEST(RoadNetwork, ARoadIsSplitAtTheNodesAlreadyOnIt) {
    RoadNetwork n;
    n.add_road({50, 0, -50}, {50, 0, 0});  // ends at the middle of the next road
    n.add_road({0, 0, 0}, {100, 0, 0});
    EXPECT_EQ(n.node_count(), 4u);
    EXPECT_EQ(n.edge_count(), 3u);
    Route r = n.route({50, 0, -50}, {100, 0, 0});
    EXPECT_NEAR(r.length, 100, 1e-3f);
}

TEST(RoadNetwork, SnapsOverTheGroundAndKeepsTheRoadsHeight) {
    RoadNetwork n;
    n.add_road({0, 0, 0}, {0, 4, 100});
    RoadPoint p = n.snap({3, 30, 50});
    EXPECT_NEAR(p.distance, 3, 1e-3f);
    EXPECT_NEAR(p.point.y, 2, 1e-3f);
    EXPECT_NEAR(p.along, 0.5f, 1e-3f);
}

struct StripCase {
    const char* name;
    std::vector<RoadStrip> strips;
    std::size_t nodes, edges;
    Vec3 from, to;
    float length;
};

const StripCase kStrips[] = {
    // Two roads 10 wide crossing in their middles: four arms from one junction.
    {"a crossing", {{-50, -5, 50, 5}, {-5, -50, 5, 50}}, 5, 4, {-45, 0, 0}, {0, 0, 45}, 90},
    // Two roads meeting at a corner: their centre lines meet in one point.
    {"a corner", {{0, 0, 100, 10}, {90, 0, 100, 100}}, 3, 2, {5, 0, 5}, {95, 0, 95}, 180},
    // A road ending at the side of another: a short join to the other's centre line.
    {"a side road", {{-5, -50, 5, 50}, {5, 20, 60, 30}}, 5, 4, {0, 0, -45}, {55, 0, 25}, 70 + 10 + 45},
    // Two roads apart: no join.
    {"two apart", {{0, 0, 100, 10}, {0, 50, 100, 60}}, 4, 2, {5, 0, 5}, {5, 0, 55}, -1},
};

TEST(RoadNetwork, FromStrips) {
    for (const StripCase& c : kStrips) {
        SCOPED_TRACE(c.name);
        RoadNetwork n = network_from_strips(c.strips);
        n.max_snap_distance = 10;
        EXPECT_EQ(n.node_count(), c.nodes);
        EXPECT_EQ(n.edge_count(), c.edges);
        Route r = n.route(c.from, c.to);
        if (c.length < 0) {
            EXPECT_FALSE(r.found());
        } else {
            ASSERT_TRUE(r.found()) << r.reason;
            EXPECT_NEAR(r.length, c.length, 1e-3f);
        }
    }
}

}  // namespace
}  // namespace limo::nav

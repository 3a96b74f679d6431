#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/engine/math.h"

namespace limo::nav {

// A road as the map data gives it: a rectangle of the ground plane at height `y`. Its centre line runs
// along its longer side.
struct RoadStrip {
    float min_x = 0, min_z = 0, max_x = 0, max_z = 0;
    float y = 0;
};

// A way along the roads: the points to drive through in order and the length of the line through them.
// An empty route carries the reason there is none.
struct Route {
    std::vector<engine::Vec3> points;
    float length = 0;
    std::string reason;

    bool found() const { return !points.empty(); }
};

// The nearest point of the network to somewhere: which edge, how far along it (0 at its first node, 1 at
// its second), the point itself and its distance over the ground.
struct RoadPoint {
    std::size_t edge = 0;
    float along = 0;
    engine::Vec3 point;
    float distance = 0;
    engine::Vec3 direction;  // along the edge, from its first node to its second
};

// A graph of the roads: nodes at junctions and road ends, edges along the roads. Distances for snapping
// are measured over the ground (x and z); the route's points keep the roads' heights.
class RoadNetwork {
  public:
    // Farther than this from every road is off the map.
    float max_snap_distance = 25.0f;

    // Adds a node (one already within a centimetre is reused) and returns its index.
    std::size_t add_node(engine::Vec3 p);
    // Adds a two-way edge between two nodes; its length is their distance.
    void add_edge(std::size_t a, std::size_t b);
    // Adds a road from `a` to `b`, split at every node already lying on it.
    void add_road(engine::Vec3 a, engine::Vec3 b);

    std::size_t node_count() const { return nodes_.size(); }
    std::size_t edge_count() const { return edges_.size(); }
    engine::Vec3 node(std::size_t i) const { return nodes_[i]; }
    bool empty() const { return edges_.empty(); }
    // The two nodes edge `e` joins.
    std::pair<std::size_t, std::size_t> edge_nodes(std::size_t e) const { return {edges_[e].a, edges_[e].b}; }

    // The nearest point on any road; with no road at all, `distance` is infinite.
    RoadPoint snap(engine::Vec3 p) const;
    // The shortest way from `from` to `to` (A*), both snapped to the nearest road: the snapped start,
    // the junctions passed, the snapped end. Empty, with the reason, when either end is off the map or
    // no road joins them.
    Route route(engine::Vec3 from, engine::Vec3 to) const;

  private:
    struct Edge {
        std::size_t a, b;
        float length;
    };
    std::vector<engine::Vec3> nodes_;
    std::vector<Edge> edges_;
    std::vector<std::vector<std::size_t>> edges_of_;  // node -> edges touching it
};

// The network of a map made of road strips: each strip's centre line, split where it meets the centre
// line of another strip it overlaps; strips side by side along the same axis are joined across.
RoadNetwork network_from_strips(const std::vector<RoadStrip>& strips);

}  // namespace limo::nav

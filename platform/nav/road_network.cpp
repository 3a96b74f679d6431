/*
 * Builds a road graph and finds shortest ways over it. Strips become centre lines, overlaps become
 * shared or joined nodes, and add_road cuts each line at the nodes already on it. A query snaps
 * both ends to their nearest edges and then runs A* between the ends of those edges. Edges and
 * nodes are referred to by index, and nothing here removes or reorders them, so indices stay valid
 * as the network grows.
 */
#include "platform/nav/road_network.h"

#include <fmt/format.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>
#include <queue>

namespace limo::nav {

namespace {

using engine::Vec3;

constexpr float kSameNode = 0.01f;

float ground_distance(Vec3 a, Vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

// How far along a..b (0..1) the point of the segment nearest to p lies, over the ground.
float along_segment(Vec3 a, Vec3 b, Vec3 p) {
    float dx = b.x - a.x, dz = b.z - a.z;
    float span = dx * dx + dz * dz;
    // Both ends coincide over the ground, so any fraction gives the same place; returning 0 avoids
    // dividing by zero.
    if (span <= 0) return 0;
    return std::clamp(((p.x - a.x) * dx + (p.z - a.z) * dz) / span, 0.0f, 1.0f);
}

// A strip's centre line: along its longer side, inset by half its width at each end, so the centre lines
// of two strips meeting at a corner meet in one point.
struct CentreLine {
    Vec3 a, b;
};

CentreLine centre_line(const RoadStrip& s) {
    const float cx = (s.min_x + s.max_x) / 2, cz = (s.min_z + s.max_z) / 2;
    const float dx = s.max_x - s.min_x, dz = s.max_z - s.min_z;
    if (dx >= dz) {
        // A strip with x 0..100 and z 0..10 gives half = 50 - 5 = 45, so the line runs from x 5 to
        // 95 at z 5. A strip with x 0..10 and z 0..100 starts its line at x 5, z 5, the same
        // corner point. A square strip shrinks to a single point.
        float half = std::max(0.0f, dx / 2 - dz / 2);
        return {{cx - half, s.y, cz}, {cx + half, s.y, cz}};
    }
    float half = std::max(0.0f, dz / 2 - dx / 2);
    return {{cx, s.y, cz - half}, {cx, s.y, cz + half}};
}

bool strips_overlap(const RoadStrip& a, const RoadStrip& b) {
    // Strips that only touch along an edge or corner count as overlapping.
    return a.min_x <= b.max_x && b.min_x <= a.max_x && a.min_z <= b.max_z && b.min_z <= a.max_z;
}

}  // namespace

std::size_t RoadNetwork::add_node(Vec3 p) {
    for (std::size_t i = 0; i < nodes_.size(); ++i)
        if (engine::distance(nodes_[i], p) < kSameNode) return i;
    nodes_.push_back(p);
    // edges_of_ has one entry per node and must grow together with nodes_.
    edges_of_.emplace_back();
    return nodes_.size() - 1;
}

void RoadNetwork::add_edge(std::size_t a, std::size_t b) {
    assert(a < nodes_.size() && b < nodes_.size() && "add_edge: both nodes must exist");
    if (a == b) return;
    // Either direction counts as the same edge, so repeated or reversed calls add nothing.
    for (std::size_t e : edges_of_[a])
        if ((edges_[e].a == a && edges_[e].b == b) || (edges_[e].a == b && edges_[e].b == a)) return;
    edges_.push_back({a, b, engine::distance(nodes_[a], nodes_[b])});
    edges_of_[a].push_back(edges_.size() - 1);
    edges_of_[b].push_back(edges_.size() - 1);
}

void RoadNetwork::add_road(Vec3 a, Vec3 b) {
    std::size_t first = add_node(a), last = add_node(b);
    // Every node already on the line splits it, so the road joins whatever crosses it there.
    std::vector<std::pair<float, std::size_t>> on_line{{0.0f, first}, {1.0f, last}};
    const float length = engine::distance(a, b);
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        if (i == first || i == last || length <= 0) continue;
        Vec3 d = b - a;
        // This is the node's projection as a fraction of the road. On a road from x 0 to 100, a
        // node at x 40 gives 4000 / 10000 = 0.4, and the road becomes two edges, 0 to 40 and 40 to
        // 100.
        float t = engine::dot(nodes_[i] - a, d) / (length * length);
        if (t <= 0 || t >= 1) continue;
        if (engine::distance(a + d * t, nodes_[i]) < kSameNode) on_line.push_back({t, i});
    }
    // Sorting by fraction puts the nodes in driving order, so each edge joins direct neighbours.
    std::sort(on_line.begin(), on_line.end());
    for (std::size_t i = 1; i < on_line.size(); ++i) add_edge(on_line[i - 1].second, on_line[i].second);
}

RoadPoint RoadNetwork::snap(Vec3 p) const {
    RoadPoint best;
    best.distance = std::numeric_limits<float>::infinity();
    for (std::size_t e = 0; e < edges_.size(); ++e) {
        Vec3 a = nodes_[edges_[e].a], b = nodes_[edges_[e].b];
        float t = along_segment(a, b, p);
        Vec3 at = engine::lerp(a, b, t);
        float d = ground_distance(at, p);
        // The strict comparison keeps the lowest-numbered edge on a tie, as at a junction. The
        // point takes its height from the edge, while the distance ignores height.
        if (d < best.distance) best = {e, t, at, d, (b - a).normalized()};
    }
    return best;
}

Route RoadNetwork::route(Vec3 from, Vec3 to) const {
    Route route;
    if (edges_.empty()) {
        route.reason = "there are no roads here";
        return route;
    }
    const RoadPoint start = snap(from), goal = snap(to);
    if (start.distance > max_snap_distance) {
        route.reason =
            fmt::format("the start is off the map, {:.0f} m from the nearest road", start.distance);
        return route;
    }
    if (goal.distance > max_snap_distance) {
        route.reason =
            fmt::format("the target is off the map, {:.0f} m from the nearest road", goal.distance);
        return route;
    }

    std::vector<Vec3> points;
    // An edge is straight, so the direct line between two points on it is the shortest way and
    // needs no search.
    if (start.edge == goal.edge) {
        points = {start.point, goal.point};
    } else {
        // A* over the junctions; the snapped start enters at both ends of its edge, the goal is reached
        // from both ends of its own.
        const std::size_t n = nodes_.size();
        const float inf = std::numeric_limits<float>::infinity();
        std::vector<float> cost(n, inf);
        // The index n, one past the last node, means "no predecessor" and ends the walk back from
        // the goal.
        std::vector<std::size_t> came_from(n, n);
        using Open = std::pair<float, std::size_t>;  // estimate, node
        std::priority_queue<Open, std::vector<Open>, std::greater<>> open;
        // Edge lengths are straight distances too, so this estimate never exceeds the real total
        // through the node, apart from rounding. The early exit below relies on that.
        auto estimate = [&](std::size_t i) { return cost[i] + engine::distance(nodes_[i], goal.point); };
        const Edge& se = edges_[start.edge];
        // On an edge 100 long with the start at 0.3, its first node begins at cost 30 and its
        // second at 70.
        for (auto [node, c] :
             {std::pair{se.a, se.length * start.along}, {se.b, se.length * (1 - start.along)}}) {
            if (c < cost[node]) cost[node] = c;
            open.push({estimate(node), node});
        }
        const Edge& ge = edges_[goal.edge];
        const float to_goal_from_a = ge.length * goal.along, to_goal_from_b = ge.length * (1 - goal.along);
        float best = inf;
        std::size_t best_end = n;
        std::vector<bool> closed(n, false);
        while (!open.empty()) {
            auto [f, at] = open.top();
            open.pop();
            // The queue yields the lowest estimate first, so once that is no better than the best
            // complete way, nothing left can improve on it.
            if (f >= best) break;
            // A node is pushed again when a cheaper way to it turns up, so older entries for it
            // may still be in the queue.
            if (closed[at]) continue;
            closed[at] = true;
            // Reaching one end of the goal's edge does not finish the search, as the way through
            // the other end may be shorter once the last stretch is added.
            if (at == ge.a && cost[at] + to_goal_from_a < best)
                best = cost[at] + to_goal_from_a, best_end = at;
            if (at == ge.b && cost[at] + to_goal_from_b < best)
                best = cost[at] + to_goal_from_b, best_end = at;
            for (std::size_t e : edges_of_[at]) {
                std::size_t next = edges_[e].a == at ? edges_[e].b : edges_[e].a;
                float c = cost[at] + edges_[e].length;
                if (c < cost[next]) {
                    cost[next] = c;
                    came_from[next] = at;
                    open.push({estimate(next), next});
                }
            }
        }
        if (best_end == n) {
            route.reason = "no road joins the start to the target";
            return route;
        }
        std::vector<Vec3> middle;
        // This runs from the goal back to the start, hence the reversed insertion below.
        for (std::size_t at = best_end; at != n; at = came_from[at]) middle.push_back(nodes_[at]);
        points.push_back(start.point);
        points.insert(points.end(), middle.rbegin(), middle.rend());
        points.push_back(goal.point);
    }

    // A start or goal lying on a junction would otherwise appear twice. If both ends snap to one
    // place, a single point remains and the route counts as found with length 0.
    for (Vec3 p : points)
        if (route.points.empty() || engine::distance(route.points.back(), p) >= kSameNode)
            route.points.push_back(p);
    for (std::size_t i = 1; i < route.points.size(); ++i)
        route.length += engine::distance(route.points[i - 1], route.points[i]);
    return route;
}

RoadNetwork network_from_strips(const std::vector<RoadStrip>& strips) {
    RoadNetwork network;
    std::vector<CentreLine> lines;
    for (const RoadStrip& s : strips) lines.push_back(centre_line(s));
    // Where two strips overlap, each centre line gets a node nearest the middle of the overlap; when the
    // two nodes differ (a road ending at the side of another, or two side by side) a short edge joins them.
    std::vector<std::pair<std::size_t, std::size_t>> joins;
    for (std::size_t i = 0; i < strips.size(); ++i)
        for (std::size_t j = i + 1; j < strips.size(); ++j) {
            if (!strips_overlap(strips[i], strips[j])) continue;
            Vec3 middle{
                (std::max(strips[i].min_x, strips[j].min_x) + std::min(strips[i].max_x, strips[j].max_x)) / 2,
                0,
                (std::max(strips[i].min_z, strips[j].min_z) + std::min(strips[i].max_z, strips[j].max_z)) /
                    2};
            // For strips x 0..100, z 0..10 and x 40..50, z 0..80 the overlap's middle is x 45, z
            // 5. Both centre lines pass through it, so at equal heights both calls return the same
            // node.
            auto on = [&](const CentreLine& l) {
                return engine::lerp(l.a, l.b, along_segment(l.a, l.b, middle));
            };
            joins.push_back({network.add_node(on(lines[i])), network.add_node(on(lines[j]))});
        }
    // The nodes at the overlaps must already be in place here, or add_road would not split the
    // lines at them.
    for (const CentreLine& l : lines) network.add_road(l.a, l.b);
    // Joins whose two nodes are the same, or are already linked by a road, are dropped by
    // add_edge.
    for (auto [a, b] : joins) network.add_edge(a, b);
    return network;
}

}  // namespace limo::nav

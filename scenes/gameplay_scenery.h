#pragma once

#include <cstddef>
#include <vector>

#include "platform/scenery/scenery.h"
#include "scenes/gameplay_map.h"

namespace limo::scenes {

// The still part of the city as the window draws it, built from its map data: the ground, the road
// network and the buildings with their roofs. Buildings stand a little proud of their colliders so the two
// never flicker against each other (and the colliders, wholly inside, are not drawn at all).
std::vector<scenery::DrawItem> map_scenery(const GameplayMap& map);

// The raised edge of a kerb, for the physics: a box (centre and full size) along one side of a pavement,
// and which pavement that is (by its building's place in the map).
struct KerbEdge {
    engine::Vec3 centre, size;
    std::size_t pavement = 0;
};
// The kerbs' raised edges along every side of every pavement. Each is a band above the road that the
// car's body meets and a walker's knee and chest pass under and over, reaching from the pavement's edge
// under the kerb stone towards the walls, so a car at its top speed cannot pass through it in one step.
std::vector<KerbEdge> kerb_edges(const GameplayMap& map);
inline constexpr float kKerbEdgeBottom = 0.72f;
inline constexpr float kKerbEdgeTop = 0.95f;
inline constexpr float kKerbEdgeDepth = 1.0f;

}  // namespace limo::scenes

#pragma once

#include <vector>

#include "platform/scenery/scenery.h"
#include "scenes/gameplay_map.h"

namespace limo::scenes {

// The still part of the city as the window draws it, built from its map data: the ground, the road
// network and the buildings with their roofs. Buildings stand a little proud of their colliders so the two
// never flicker against each other (and the colliders, wholly inside, are not drawn at all).
std::vector<scenery::DrawItem> map_scenery(const GameplayMap& map);

}  // namespace limo::scenes

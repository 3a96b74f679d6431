#pragma once

namespace limo::game {

// The physics layer of the player's car: the track day's finish and crash surface react only to it, and the
// scenes put their cars on it.
inline constexpr int kCarLayer = 9;

}  // namespace limo::game

#pragma once

namespace limo::game {

// The outside pages the game opens, in one place: the maker's other games in the store, the game's own store
// page (rate us, from the main menu and from the pause panel) and the privacy page.
struct OutsidePageAddresses {
    const char* more_games;
    const char* rate_us;
    const char* privacy;
};

inline constexpr OutsidePageAddresses kOutsidePages{
    "market://search?q=pub:Limo%20Games",
    "https://play.google.com/store/apps/details?id=com.limo.limousine.driving",
    "https://limogames.example/privacy-policy",
};

}  // namespace limo::game

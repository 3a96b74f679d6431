#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "ads/ad_ids.h"
#include "platform/adnet/primary_ad_network.h"
#include "platform/adnet/secondary_ad_network.h"
#include "platform/adnet/video_ad_network.h"

namespace limo::ads {

// The ad objects a slot of the ad record holds; empty when the slot was never requested.
using PrimaryBanner = std::shared_ptr<adnet::PrimaryBanner>;
using PrimaryInterstitial = std::shared_ptr<adnet::PrimaryInterstitial>;
using SecondaryBanner = std::shared_ptr<adnet::SecondaryBannerView>;
using SecondaryInterstitial = std::shared_ptr<adnet::SecondaryInterstitial>;
using SecondaryRewarded = std::shared_ptr<adnet::SecondaryRewardedVideo>;

// The primary network's banner positions; each is also the placement its commands show at.
enum class Position {
    Smart,
    TopLeft,
    TopRight,
    TopCenter,
    BottomLeft,
    BottomRight,
    BottomCenter,
    TopLeftLarge,
    TopRightLarge,
    BottomLeftLarge,
    BottomRightLarge,
};
// The secondary network's four banner families.
enum class Family { Left, Right, LeftLarge, RightLarge };
inline constexpr std::size_t kPositions = static_cast<std::size_t>(Position::BottomRightLarge) + 1;
inline constexpr std::size_t kFamilies = static_cast<std::size_t>(Family::RightLarge) + 1;
// Slots 0, 1 and 2 of a placement; the single-slot placements use slot 0 only.
inline constexpr int kSlots = 3;
template <class E>
constexpr std::size_t index(E e) {
    return static_cast<std::size_t>(e);
}
// An array indexed by an enumeration.
template <class E, class T, std::size_t N>
struct ByEnum {
    std::array<T, N> items{};
    T& operator[](E e) { return items[index(e)]; }
    const T& operator[](E e) const { return items[index(e)]; }
};
// Ids by kind and slot.
using IdSet = ByEnum<IdKind, std::array<std::string, kSlots>, kIdKinds>;

// The publisher's controls over one slot's loads: retries and time on screen, in unscaled time.
struct SlotLoads {
    int failures_in_row = 0;
    bool in_flight = false;
    bool retry_pending = false;
    double retry_at = 0;
    std::function<void()> ask_again;
    double on_screen = 0;  // seconds on screen without a break
};

// One slot of a placement: its ad object (empty until requested) and its flags.
template <class Ad>
struct AdSlot {
    Ad ad;
    bool loaded = false;
    bool closed = false;  // secondary full-screen slots: the ad was closed
    SlotLoads loads;
};
template <class Ad>
using Slots = std::array<AdSlot<Ad>, kSlots>;

}  // namespace limo::ads

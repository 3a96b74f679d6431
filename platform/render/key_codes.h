#pragma once

// The codes a platform window reports its input in: keys as USB HID usage ids (the physical key, whatever
// the layout prints on it; what SDL's scancodes and a browser's KeyboardEvent.code both name), controller
// buttons and axes in the standard controller's order (south, east, west, north face buttons first).
namespace limo::render::keys {

inline constexpr int kA = 4, kC = 6, kD = 7, kE = 8, kP = 19, kR = 21, kS = 22, kW = 26;
inline constexpr int kReturn = 40, kEscape = 41, kTab = 43, kSpace = 44;
inline constexpr int kF2 = 59, kF5 = 62;
inline constexpr int kRight = 79, kLeft = 80, kDown = 81, kUp = 82;
inline constexpr int kKeypadEnter = 88;
inline constexpr int kBrowserBack = 270;  // the "back" key of phones and remotes

}  // namespace limo::render::keys

namespace limo::render::pad {

inline constexpr int kA = 0, kB = 1, kX = 2, kY = 3;
inline constexpr int kBack = 4, kGuide = 5, kStart = 6;
inline constexpr int kDpadUp = 11, kDpadDown = 12, kDpadLeft = 13, kDpadRight = 14;

inline constexpr int kLeftX = 0, kLeftY = 1, kRightX = 2, kRightY = 3, kTriggerLeft = 4, kTriggerRight = 5;

}  // namespace limo::render::pad

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/rich_text.h"
#include "platform/render/screen_layout.h"
#include "platform/ui/elements.h"
#include "platform/ui/types.h"

namespace limo::engine {
class Engine;
class GameObject;
}  // namespace limo::engine

namespace limo::render {

// The pictures the skin draws on buttons (drawn as shapes by the painter, no image files).
using ui::Icon;

// How a filled rectangle is drawn: flat (pictures, backgrounds, ads, gauges), a panel (rounded, with a soft
// shadow), or a button's face (rounded, lighter under the pointer, darker while pressed, ringed when it
// has the keyboard's focus, faded when it cannot be clicked).
enum class Style : unsigned char { Flat, Panel, Button };

// One thing to draw on the reference screen: a filled rectangle, text centred in a rectangle (wrapped and
// shrunk to fit it), or an icon.
struct UiCommand {
    enum class Kind { Quad, Text, Icon };
    Kind kind = Kind::Quad;
    ui::Rect rect;
    ui::Color color;
    std::vector<TextLine> lines;  // text only
    Anchors anchors;              // which window edges it keeps to
    Style style = Style::Flat;
    Icon icon = Icon::None;
    bool hovered = false, pressed = false, focused = false, disabled = false;  // button faces
    bool held = false;  // an on-screen driving button a finger holds down (it lights up under the finger)
};

// The UI model and the ads on screen, bottom first, as the window draws them over the 3D view.
struct UiSnapshot {
    std::vector<UiCommand> commands;
    // Changes whenever anything drawn changes; an unchanged menu need not be drawn again.
    std::uint64_t signature() const;
};

// The skin's palette: one set of colours for the whole game.
namespace palette {
inline constexpr ui::Color kPanel{0.11f, 0.13f, 0.18f, 0.94f};
inline constexpr ui::Color kButton{0.20f, 0.36f, 0.62f, 1};
inline constexpr ui::Color kAction{0.16f, 0.58f, 0.36f, 1};       // the way on: play, accept, next, go
inline constexpr ui::Color kControl{0.08f, 0.09f, 0.12f, 0.55f};  // the driving buttons over the road
inline constexpr ui::Color kLocked{0.30f, 0.31f, 0.35f, 1};
inline constexpr ui::Color kGauge{0.98f, 0.72f, 0.16f, 1};
inline constexpr ui::Color kMenuBackground{0.16f, 0.30f, 0.40f, 1};
inline constexpr ui::Color kInk{1, 1, 1, 1};
inline constexpr ui::Color kFocus{1.0f, 0.85f, 0.25f, 1};
inline constexpr ui::Color kAlarm{0.95f, 0.22f, 0.18f, 1};
}  // namespace palette

// Colours of the ads the window draws (our own test creatives).
inline constexpr ui::Color kPrimaryAdColor{0.98f, 0.76f, 0.12f, 1};
inline constexpr ui::Color kSecondaryAdColor{0.16f, 0.58f, 0.96f, 1};
inline constexpr ui::Color kVideoAdColor{0.55f, 0.20f, 0.75f, 1};
// Where a click on a test ad leads.
inline constexpr const char* kTestAdAddress = "https://example.com/test-ad";

// What the player is doing with the pointer and the keyboard's focus, for the buttons' looks.
struct UiPointer {
    std::optional<Point> at;  // reference coordinates of the element under it
    bool pressed = false;     // the mouse button is down
    const engine::GameObject* focused = nullptr;
    // The on-screen driving buttons held down now (each by its own finger).
    std::vector<const engine::GameObject*> held;
    // The on-screen driving buttons are not drawn (a keyboard or controller drives, or the player's setting).
    bool hide_touch_controls = false;
    // Seconds of real time: a count-down in alarm turns red and pulses with it.
    double clock = 0;
};

// Reads the active UI (every canvas, in draw order) and the ads on screen.
UiSnapshot take_ui_snapshot(engine::Engine& engine, const UiPointer& pointer);
UiSnapshot take_ui_snapshot(engine::Engine& engine, std::optional<Point> pointer);

// The edges a UI object keeps to: a group (an element inside a laid-out parent) keeps its parent's anchors,
// so a panel's buttons move with the panel; what sits on a full-screen panel stays in the middle with it.
Anchors ui_anchors(const engine::GameObject& object);

// What a button shows: its icon (the one its scene gave it, else its sprite's), and its word (its label,
// else its text) with its caption under it.
struct ButtonFace {
    Icon icon = Icon::None;
    std::string label;  // the text to draw; empty for an icon alone
};
ButtonFace button_face(const engine::GameObject& button);

// The reference point a window point falls on, through the anchors of the top-most thing under it (a
// banner, a full-screen ad's close button, a button or a panel).
Point to_reference(engine::Engine& engine, const ScreenLayout& layout, Point window);
// The window point of a reference point, through the anchors of what lies there.
Point to_window(engine::Engine& engine, const ScreenLayout& layout, Point reference);

// The address of the ad under a click at reference (x, y): a banner, or a full-screen ad away from its
// close button (a video's corner before its close button shows is the ad). Empty when no ad is there.
std::optional<std::string> ad_address_at(engine::Engine& engine, float x, float y);
// Whether an interstitial or video covers the screen.
bool ad_covers_screen(engine::Engine& engine);

}  // namespace limo::render

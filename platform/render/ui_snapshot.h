#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/letterbox.h"
#include "platform/render/rich_text.h"
#include "platform/ui/types.h"

namespace limo::engine {
class Engine;
}

namespace limo::render {

// One thing to draw on the reference screen: a filled rectangle, or text centred in a rectangle.
struct UiCommand {
    enum class Kind { Quad, Text };
    Kind kind = Kind::Quad;
    ui::Rect rect;
    ui::Color color;
    std::vector<TextLine> lines;  // text only
};

// The UI model and the ads on screen, bottom first, as the window draws them over the 3D view.
struct UiSnapshot {
    std::vector<UiCommand> commands;
    // Changes whenever anything drawn changes; an unchanged menu need not be drawn again.
    std::uint64_t signature() const;
};

// Colours of the ads the window draws (our own test creatives).
inline constexpr ui::Color kPrimaryAdColor{0.98f, 0.76f, 0.12f, 1};
inline constexpr ui::Color kSecondaryAdColor{0.16f, 0.58f, 0.96f, 1};
inline constexpr ui::Color kVideoAdColor{0.55f, 0.20f, 0.75f, 1};
// Where a click on a test ad leads.
inline constexpr const char* kTestAdAddress = "https://example.com/test-ad";

// Reads the active UI (every canvas, in draw order) and the ads on screen. `pointer` (reference
// coordinates) highlights the clickable button under it.
UiSnapshot take_ui_snapshot(engine::Engine& engine, std::optional<Point> pointer);

// The address of the ad under a click at reference (x, y): a banner, or a full-screen ad away from its
// close button (a video's corner before its close button shows is the ad). Empty when no ad is there.
std::optional<std::string> ad_address_at(engine::Engine& engine, float x, float y);
// Whether an interstitial or video covers the screen.
bool ad_covers_screen(engine::Engine& engine);

}  // namespace limo::render

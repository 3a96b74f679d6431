#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/render/screen_layout.h"
#include "platform/ui/types.h"

struct ImDrawList;
struct ImFont;

namespace limo::render {

// What the window adds over the game's own UI, read from the game each frame: key hints while paused, the
// speedometer while driving. Each piece is one drawing function fed by this state.
struct HudState {
    bool paused = false;         // the resume button can be reached: the key hints show
    std::optional<float> speed;  // metres a second, while the player drives
    // The gauge's label: its word and the gauge's place on the window (pixels).
    std::string gauge_label;
    std::optional<ui::Rect> gauge;
    // A line added to the failure panel and where it goes (reference screen, kept in the middle).
    std::string failure_line;
    ui::Rect failure_where;
};

// Where the speedometer sits on the reference screen (bottom middle, between the driving buttons).
inline constexpr ui::Rect kSpeedometer{560, 540, 160, 110};
// Where the key hints sit while paused (left of the pause panel's buttons).
inline constexpr ui::Rect kKeyHints{50, 250, 420, 250};

// The key hints' lines: what each key does.
std::vector<std::pair<std::string, std::string>> key_hints();

void paint_hud(ImDrawList& list, ImFont& font, const ScreenLayout& layout, const HudState& state);

}  // namespace limo::render

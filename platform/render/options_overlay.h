#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/render/platform_window.h"
#include "platform/render/player_settings.h"
#include "platform/render/screen_layout.h"

struct ImDrawList;
struct ImFont;

namespace limo::render {

// The window sizes the options offer: the usual ones that fit on the desktop (`desktop`: its size in the
// window's own units; unknown: all of them), smallest first. The smallest is offered even on a desktop
// smaller than it.
std::vector<std::pair<int, int>> window_sizes_for(std::optional<PixelSize> desktop);

// The player's settings on screen, drawn over the game: opened and closed with F2, walked with the arrows
// (or the D-pad), changed with Left and Right, Enter to switch, to bind a key (the next key pressed) or to
// reset the keys; Escape closes it. The mouse does the same: the row under it lights up, a click does what
// Enter does there (on a volume's bar it sets the volume there), the wheel over a volume turns it. Each
// change goes straight into the settings. Binding a key another action holds swaps the two, and a line
// under the title says so.
class OptionsOverlay {
  public:
    enum class Row {
        MasterVolume,
        MusicVolume,
        EffectsVolume,
        FullScreen,
        WindowSize,
        TouchControls,
        GuidanceArrow,
        Minimap,
        ViewScale,
        FirstKey,  // one row per binding from here
        ResetKeys = FirstKey + static_cast<int>(kBindingCount),
        Close,
        Count
    };

    bool is_open() const { return open_; }
    void open() { open_ = true, binding_ = false, notice_.clear(), hovered_ = -1; }
    void close() { open_ = false, binding_ = false; }
    // Whether the next key pressed binds the selected row's action.
    bool binding() const { return binding_; }
    Row selected() const { return static_cast<Row>(row_); }
    // The row under the pointer, if any.
    std::optional<Row> hovered() const;
    // The line under the title: what the last change did that the player might not expect (a swap), or
    // empty.
    const std::string& notice() const { return notice_; }
    // The desktop's size, which bounds the window sizes offered.
    void set_desktop(std::optional<PixelSize> desktop) { desktop_ = desktop; }

    // Handles a key (its code, key_codes.h, and its name) while open; returns true when the settings changed.
    bool key(int scancode, const std::string& name, PlayerSettings& settings);
    // The pointer, at a point of the overlay's reference screen (ScreenLayout, anchored to the middle):
    // moved, clicked (true when the settings changed) or the wheel turned by `notches` (up: positive).
    void pointer(std::optional<Point> at);
    bool click(Point at, PlayerSettings& settings);
    bool wheel(Point at, int notches, PlayerSettings& settings);

    // One line per row: its label and its value as shown.
    std::vector<std::pair<std::string, std::string>> rows(const PlayerSettings& settings) const;
    void paint(ImDrawList& list, ImFont& font, const ScreenLayout& layout,
               const PlayerSettings& settings) const;

    // Where the overlay sits on the reference screen (anchored to the middle), where each row lies in it,
    // and the bar of a volume's row.
    static constexpr ui::Rect kPanel{330, 40, 620, 640};
    static ui::Rect row_rect(Row row);
    static ui::Rect slider_rect(Row row);

  private:
    // Changes the selected row one step (-1, 1) as Left and Right do; true when the settings changed.
    bool step(int direction, bool enter, PlayerSettings& settings);
    // Binds the selected key row's action to the key named `name`; true when the settings changed.
    bool bind(const std::string& name, PlayerSettings& settings);

    bool open_ = false;
    bool binding_ = false;
    int row_ = 0;
    int hovered_ = -1;
    std::string notice_;
    std::optional<PixelSize> desktop_;
};

}  // namespace limo::render

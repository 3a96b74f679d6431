#pragma once

#include <string>
#include <vector>

#include "platform/render/player_settings.h"
#include "platform/render/screen_layout.h"

struct ImDrawList;
struct ImFont;

namespace limo::render {

// The player's settings on screen, drawn over the game: opened and closed with F2, walked with the arrows
// (or the D-pad), changed with Left and Right, Enter to switch, to bind a key (the next key pressed) or to
// reset the keys; Escape closes it. Each change goes straight into the settings.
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
    void open() { open_ = true, binding_ = false; }
    void close() { open_ = false, binding_ = false; }
    // Whether the next key pressed binds the selected row's action.
    bool binding() const { return binding_; }
    Row selected() const { return static_cast<Row>(row_); }

    // Handles a key (its code, key_codes.h, and its name) while open; returns true when the settings changed.
    bool key(int scancode, const std::string& name, PlayerSettings& settings);

    // One line per row: its label and its value as shown.
    std::vector<std::pair<std::string, std::string>> rows(const PlayerSettings& settings) const;
    void paint(ImDrawList& list, ImFont& font, const ScreenLayout& layout,
               const PlayerSettings& settings) const;

    // Where the overlay sits on the reference screen.
    static constexpr ui::Rect kPanel{330, 43, 620, 640};

  private:
    bool open_ = false;
    bool binding_ = false;
    int row_ = 0;
};

}  // namespace limo::render

#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/math.h"
#include "platform/render/player_settings.h"
#include "platform/render/screen_layout.h"
#include "platform/ui/types.h"

struct ImDrawList;
struct ImFont;

namespace limo::render {

// Where the live objective lies and the way there along the roads, for the arrow and the minimap.
struct Guidance {
    float angle = 0;     // of the way on, radians from the car's heading: positive to the right
    float distance = 0;  // metres along the route
    engine::Vec3 car;
    float heading = 0;  // the car's, radians: 0 faces +z, positive turns towards +x
    engine::Vec3 objective;
    std::vector<std::pair<engine::Vec3, engine::Vec3>> roads;  // centre lines
    std::vector<engine::Vec3> route;
    bool arrow = true;
    bool minimap = true;
    // Where the objective's marker shows on the window (pixels), while it stands wholly in front of the
    // eye: its distance is written beside it then, and the arrow keeps off it.
    std::optional<ui::Rect> marker;
};

// The guidance for a car at `car` heading `heading`, along `route` (its first point near the car) to
// `objective`: the arrow points at the route's first point at least `look_ahead` metres away.
Guidance guide_along(engine::Vec3 car, float heading, const std::vector<engine::Vec3>& route,
                     float route_length, engine::Vec3 objective, float look_ahead = 20);

// Where the arrow and the minimap sit on the reference screen: the arrow under the timer, the minimap in
// the top-left corner below the place of a banner.
inline constexpr ui::Rect kGuideArrow{600, 140, 80, 80};
inline constexpr ui::Rect kMinimap{20, 62, 190, 190};
// Closer than this (metres) the arrow goes: the player is there.
inline constexpr float kArrivedWithin = 10;
// Metres across the minimap.
inline constexpr float kMinimapSpan = 320;

// Where a label of `label_w` x `label_h` goes beside a marker seen at `marker`, on a window of `width` x
// `height` (all in pixels): right of it, else left, else above, else below, `gap` clear of it and wholly
// inside the window; none where it fits nowhere.
std::optional<ui::Rect> label_beside(const ui::Rect& marker, float label_w, float label_h, float width,
                                     float height, float gap);

// The cue to stop in a zone: shown while the car comes at one this close (metres along the way) at least
// this fast (metres a second), or is in it that fast, and the line it shows.
inline constexpr float kStopCueWithin = 45;
inline constexpr float kStopCueSpeed = 7;  // about 25 km/h
inline constexpr const char* kStopCue = "Slow down: stop in the zone";
inline constexpr ui::Rect kStopCueBand{390, 470, 500, 46};

// What the window adds over the game's own UI, read from the game each frame: key hints while paused, the
// speedometer while driving. Each piece is one drawing function fed by this state.
struct HudState {
    bool paused = false;  // the resume button can be reached: the key hints show
    // The key hints' lines while paused, with the keys the player has bound.
    std::vector<std::pair<std::string, std::string>> key_hints;
    std::optional<float> speed;  // metres a second, while the player drives
    // The gauge's label: its word and the gauge's place on the window (pixels).
    std::string gauge_label;
    std::optional<ui::Rect> gauge;
    // A line added to the failure panel and where it goes (reference screen, kept in the middle).
    std::string failure_line;
    ui::Rect failure_where;
    std::optional<Guidance> guidance;  // while an objective is live and the player may look for it
    // While a call rings and its button can be pressed: the button's place (window pixels) and the
    // seconds the ring has sounded, for the glow's pulse.
    std::optional<ui::Rect> ringing;
    float ring_clock = 0;
    bool stop_cue = false;  // the car comes at a zone too fast to stop in it
};

// The line written beside a ringing call: the keys that answer it.
inline constexpr const char* kAnswerHint = "C: answer the call (X on a controller)";

// Where the speedometer sits on the reference screen (bottom middle, between the driving buttons).
inline constexpr ui::Rect kSpeedometer{560, 540, 160, 110};
// Where the key hints sit while paused (left of the pause panel's buttons).
inline constexpr ui::Rect kKeyHints{50, 250, 420, 250};

// The key hints' lines: what each key does, with the keys as bound (`PlayerSettings::keys`).
std::vector<std::pair<std::string, std::string>> key_hints(
    const std::array<std::string, kBindingCount>& keys);

void paint_hud(ImDrawList& list, ImFont& font, const ScreenLayout& layout, const HudState& state);

}  // namespace limo::render

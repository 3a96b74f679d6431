/*
 * Paints what the window adds over the game's UI into an ImGui draw list, from a state filled in
 * afresh for the frame; nothing is kept between calls. paint_hud picks the pieces to show and
 * hands each to its own painter, which turns a rectangle of the reference screen into window
 * pixels and multiplies fixed sizes by the layout's scale. Later pieces cover earlier ones, as the
 * list is drawn in order. The functions that work out the guidance, a label's place and the key
 * hints' lines draw nothing, so they can be used without a draw list.
 */
#include "platform/render/hud_painter.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/render/ui_snapshot.h"

namespace limo::render {

namespace {

constexpr float kHalfTurn = std::numbers::pi_v<float>;
// The dial's top speed, km/h.
constexpr float kDialTop = 160;

// The product of the two alphas is clamped too, so a factor above 1 makes a translucent palette
// colour denser and stops at opaque: 0.5 with a factor of 1.2 gives 0.6, which is byte 153.
ImU32 colour(ui::Color c, float alpha = 1) {
    auto byte = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return IM_COL32(byte(c.r), byte(c.g), byte(c.b), byte(c.a * alpha));
}

// A wrap width of 0 and a huge maximum width keep the text from being wrapped or cut, so the
// measured size is that of the whole text as drawn.
void centred_text(ImDrawList& list, ImFont& font, float size, ImVec2 centre, ImU32 c, const std::string& t) {
    ImVec2 s = font.CalcTextSizeA(size, 1e9f, 0, t.c_str());
    list.AddText(&font, size, {centre.x - s.x / 2, centre.y - s.y / 2}, c, t.c_str());
}

// The sign of the speed is dropped, so reversing reads like driving forward. For example, 20 m/s
// is 72 km/h, a share of 0.45 of the dial, which puts the needle at 261 degrees, a little left of
// straight up (270).
void paint_speedometer(ImDrawList& list, ImFont& font, const ScreenLayout& layout, float speed) {
    const ui::Rect r = layout.to_window(kSpeedometer, anchors_for(kSpeedometer));
    const float kmh = std::abs(speed) * 3.6f;
    const ImVec2 centre{r.x + r.w / 2, r.y + r.h * 0.78f};
    const float radius = std::min(r.w / 2, r.h * 0.78f) * 0.92f;
    const float thickness = 8 * layout.scale;
    // Window y grows downwards, so angles turn clockwise: from pi to 2 pi the arc runs from the
    // left end over the top to the right end.
    list.PathArcTo(centre, radius, kHalfTurn, 2 * kHalfTurn, 40);
    list.PathStroke(colour(palette::kControl, 1.4f), 0, thickness);
    // Only the arc and the needle stop at the dial's end; the number below is written from the
    // unclamped speed, so 200 km/h still reads 200.
    const float share = std::clamp(kmh / kDialTop, 0.0f, 1.0f);
    // Below about 0.8 km/h the coloured arc is left out and the needle alone marks zero. The arc
    // takes the alarm colour above 0.8 of the dial, which is 128 km/h.
    if (share > 0.005f) {
        list.PathArcTo(centre, radius, kHalfTurn, kHalfTurn + kHalfTurn * share, 40);
        list.PathStroke(colour(share > 0.8f ? palette::kAlarm : palette::kGauge), 0, thickness);
    }
    const float a = kHalfTurn + kHalfTurn * share;
    // The needle sweeps the outer part of the dial, clear of the number.
    list.AddLine({centre.x + std::cos(a) * radius * 0.6f, centre.y + std::sin(a) * radius * 0.6f},
                 {centre.x + std::cos(a) * radius * 1.08f, centre.y + std::sin(a) * radius * 1.08f},
                 colour(palette::kInk), 3 * layout.scale);
    centred_text(list, font, 30 * layout.scale, {centre.x, centre.y - radius * 0.3f}, colour(palette::kInk),
                 std::to_string(static_cast<int>(std::lround(kmh))));
    centred_text(list, font, 16 * layout.scale, {centre.x, centre.y + 12 * layout.scale},
                 colour(palette::kInk, 0.8f), "km/h");
}

void paint_key_hints(ImDrawList& list, ImFont& font, const ScreenLayout& layout,
                     const std::vector<std::pair<std::string, std::string>>& hints) {
    const ui::Rect r = layout.to_window(kKeyHints, anchors_for(kKeyHints));
    list.AddRectFilled({r.x, r.y}, {r.x + r.w, r.y + r.h}, colour(palette::kPanel), 14 * layout.scale);
    const float size = 20 * layout.scale, row = size * 1.45f;
    float y = r.y + 16 * layout.scale;
    list.AddText(&font, size * 1.1f, {r.x + 18 * layout.scale, y}, colour(palette::kFocus), "Keys");
    y += row * 1.2f;
    for (auto& [keys, what] : hints) {
        list.AddText(&font, size, {r.x + 18 * layout.scale, y}, colour(palette::kInk), keys.c_str());
        list.AddText(&font, size, {r.x + r.w * 0.52f, y}, colour(palette::kInk, 0.8f), what.c_str());
        y += row;
    }
}

}  // namespace

// Distances here are measured on the ground, x and z only, so height plays no part. With the car
// at the origin and heading 0, a target at x 10, z 10 gives an angle of pi/4, half right; with
// heading pi/2 the same target gives -pi/4, half left. Roads, marker and the two show flags keep
// their defaults for the caller to fill in.
Guidance guide_along(engine::Vec3 car, float heading, const std::vector<engine::Vec3>& route,
                     float route_length, engine::Vec3 objective, float look_ahead) {
    Guidance g;
    g.car = car;
    g.heading = heading;
    g.objective = objective;
    g.route = route;
    g.distance = route_length;
    engine::Vec3 target = route.empty() ? objective : route.back();
    for (const engine::Vec3& p : route) {
        const float dx = p.x - car.x, dz = p.z - car.z;
        if (std::sqrt(dx * dx + dz * dz) >= look_ahead) {
            target = p;
            break;
        }
    }
    // Close to the last road point, point at the objective itself.
    const float ox = target.x - car.x, oz = target.z - car.z;
    // A point found by the loop is at least look_ahead away and so stays the target; this replaces
    // only the fallback, the route's last point, when that is near.
    if (std::sqrt(ox * ox + oz * oz) < look_ahead) target = objective;
    // The x difference goes first because heading 0 faces +z and grows towards +x. Taking off
    // whole turns makes the arrow show the shorter way round: a bearing of 3 less a heading of -3
    // is 6, which becomes about -0.28, slightly left.
    float a = std::atan2(target.x - car.x, target.z - car.z) - heading;
    while (a > kHalfTurn) a -= 2 * kHalfTurn;
    while (a < -kHalfTurn) a += 2 * kHalfTurn;
    g.angle = a;
    return g;
}

namespace {

// The comparisons are strict, so rectangles that merely share an edge do not overlap.
bool overlap(const ui::Rect& a, const ui::Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

std::string metres_to(const Guidance& g) {
    return std::to_string(static_cast<int>(std::lround(g.distance))) + " m";
}

void paint_arrow(ImDrawList& list, ImFont& font, const ScreenLayout& layout, const Guidance& g) {
    const ui::Rect r = layout.to_window(kGuideArrow, anchors_for(kGuideArrow));
    const ImVec2 c{r.x + r.w / 2, r.y + r.h / 2};
    const float s = r.w / 2;
    // Screen up is straight ahead; the arrow turns clockwise for the right.
    auto at = [&](float forward, float side) {
        // Forward and side are in halves of the arrow's box. At scale 1 that half is 40 pixels, so
        // the tip at forward 0.8 lies 32 above the centre for angle 0 and 32 to its right for
        // angle pi/2.
        const float sa = std::sin(g.angle), ca = std::cos(g.angle);
        return ImVec2(c.x + (forward * sa + side * ca) * s, c.y - (forward * ca - side * sa) * s);
    };
    // Over the marker the dark disc goes, so the marker shows round the arrow, which a dark rim keeps
    // readable.
    const bool over_marker = g.marker && overlap(r, *g.marker);
    if (!over_marker) list.AddCircleFilled(c, s * 0.95f, colour(palette::kControl, 1.2f), 32);
    // The points run once round the edge, from the tip down the right side and up the left, as the
    // closed line needs. They repeat the corners of the two fills below, so a change of shape must
    // be made in both.
    const ImVec2 outline[] = {at(0.8f, 0),        at(-0.1f, 0.55f),  at(-0.1f, 0.22f), at(-0.55f, 0.22f),
                              at(-0.55f, -0.22f), at(-0.1f, -0.22f), at(-0.1f, -0.55f)};
    // The arrow is concave where the shaft meets the head, so it is filled as two convex parts
    // that meet at forward -0.1.
    list.AddTriangleFilled(at(0.8f, 0), at(-0.1f, -0.55f), at(-0.1f, 0.55f), colour(palette::kGauge));
    list.AddQuadFilled(at(-0.1f, -0.22f), at(-0.1f, 0.22f), at(-0.55f, 0.22f), at(-0.55f, -0.22f),
                       colour(palette::kGauge));
    if (over_marker)
        list.AddPolyline(outline, 7, IM_COL32(20, 24, 32, 230), ImDrawFlags_Closed, 2 * layout.scale);
    // With the marker in view its distance is written beside it instead.
    if (!g.marker)
        centred_text(list, font, 22 * layout.scale, {c.x, r.y + r.h + 14 * layout.scale},
                     colour(palette::kInk), metres_to(g));
}

// The distance beside the marker on a dark band, with a short tick pointing at it.
void paint_marker_label(ImDrawList& list, ImFont& font, const ScreenLayout& layout, const Guidance& g) {
    // Needs g.marker to be set; paint_hud checks it before calling.
    const std::string metres = metres_to(g);
    const float size = 24 * layout.scale, pad = 8 * layout.scale;
    const ImVec2 s = font.CalcTextSizeA(size, 1e9f, 0, metres.c_str());
    const auto at = label_beside(*g.marker, s.x + 2 * pad, s.y + pad, static_cast<float>(layout.window_width),
                                 static_cast<float>(layout.window_height), 10 * layout.scale);
    // With no room on any side the distance is not written at all, since paint_arrow leaves it out
    // too whenever there is a marker.
    if (!at) return;
    list.AddRectFilled({at->x, at->y}, {at->x + at->w, at->y + at->h}, colour(palette::kPanel, 0.85f),
                       6 * layout.scale);
    list.AddRect({at->x, at->y}, {at->x + at->w, at->y + at->h}, colour(palette::kGauge), 6 * layout.scale, 0,
                 2 * layout.scale);
    list.AddText(&font, size, {at->x + pad, at->y + pad / 2}, colour(palette::kInk), metres.c_str());
}

void paint_stop_cue(ImDrawList& list, ImFont& font, const ScreenLayout& layout) {
    const ui::Rect r = layout.to_window(kStopCueBand, anchors_for(kStopCueBand));
    list.AddRectFilled({r.x, r.y}, {r.x + r.w, r.y + r.h}, colour(palette::kPanel, 0.85f), 10 * layout.scale);
    list.AddRect({r.x, r.y}, {r.x + r.w, r.y + r.h}, colour(palette::kAlarm), 10 * layout.scale, 0,
                 2.5f * layout.scale);
    centred_text(list, font, 26 * layout.scale, {r.x + r.w / 2, r.y + r.h / 2}, colour(palette::kInk),
                 kStopCue);
}

// The layers go from roads to route, objective and car, so the car stays visible where they cross.
void paint_minimap(ImDrawList& list, const ScreenLayout& layout, const Guidance& g) {
    const ui::Rect r = layout.to_window(kMinimap, anchors_for(kMinimap));
    const ImVec2 c{r.x + r.w / 2, r.y + r.h / 2};
    // A box 190 pixels wide over a span of 320 metres gives about 0.59 pixels per metre. Line
    // widths grow with this factor but never fall below 2 pixels.
    const float px = r.w / kMinimapSpan;  // window pixels per metre
    // North up: +x to the right, +z up, the car in the middle.
    auto at = [&](engine::Vec3 p) { return ImVec2(c.x + (p.x - g.car.x) * px, c.y - (p.z - g.car.z) * px); };
    const float rounding = 12 * layout.scale;
    list.AddRectFilled({r.x, r.y}, {r.x + r.w, r.y + r.h}, colour(palette::kPanel, 0.9f), rounding);
    // Roads and route may run far beyond the map, so they are clipped just inside its edge. The
    // clip is popped before the frame is drawn, which would otherwise lose its outer part, and
    // every push needs its pop or later pieces would be clipped as well.
    list.PushClipRect({r.x + 2, r.y + 2}, {r.x + r.w - 2, r.y + r.h - 2}, true);
    for (auto& [a, b] : g.roads)
        list.AddLine(at(a), at(b), IM_COL32(120, 126, 140, 255), std::max(2.0f, 8 * px));
    // Starting at 1 draws nothing for a route that is empty or has a single point.
    for (std::size_t i = 1; i < g.route.size(); ++i)
        list.AddLine(at(g.route[i - 1]), at(g.route[i]), colour(palette::kGauge), std::max(2.0f, 4 * px));
    // The objective, held at the map's edge when it lies beyond it.
    ImVec2 o = at(g.objective);
    // Each axis is held by itself, so an objective far to the east but little to the north slides
    // to the right edge and keeps its true height there.
    o.x = std::clamp(o.x, r.x + 8, r.x + r.w - 8);
    o.y = std::clamp(o.y, r.y + 8, r.y + r.h - 8);
    list.AddCircleFilled(o, 7 * layout.scale, colour(palette::kAlarm));
    list.AddCircle(o, 7 * layout.scale, colour(palette::kInk), 16, 2 * layout.scale);
    // The car: a long white arrow along its heading, notched at the back, so which way it points reads at
    // a glance (three times as long as it is wide).
    const float sh = std::sin(g.heading), ch = std::cos(g.heading), k = 13 * layout.scale;
    // The same turn as in the guide arrow, but by the heading itself, since the map does not
    // rotate: heading 0 points up, pi/2 points right.
    auto car = [&](float forward, float side) {
        return ImVec2(c.x + (forward * sh + side * ch) * k, c.y - (forward * ch - side * sh) * k);
    };
    const ImVec2 tip = car(1.9f, 0), left = car(-1.1f, -0.55f), notch = car(-0.5f, 0),
                 right = car(-1.1f, 0.55f);
    // The notch makes the shape concave, so it is split along the line from tip to notch into two
    // triangles.
    list.AddTriangleFilled(tip, left, notch, colour(palette::kInk));
    list.AddTriangleFilled(tip, notch, right, colour(palette::kInk));
    const ImVec2 outline[] = {tip, left, notch, right};
    list.AddPolyline(outline, 4, IM_COL32(0, 0, 0, 220), ImDrawFlags_Closed, 1.8f * layout.scale);
    list.PopClipRect();
    list.AddRect({r.x, r.y}, {r.x + r.w, r.y + r.h}, IM_COL32(255, 255, 255, 60), rounding, 0,
                 1.5f * layout.scale);
}

}  // namespace

// The places are tried in order of preference. In a window 1280 wide, a marker at x 1200 of width
// 40 with a label of 100 and a gap of 10 would need 1250 to 1350 on the right, which is too far,
// so the label goes left at 1090, if its height fits.
std::optional<ui::Rect> label_beside(const ui::Rect& marker, float label_w, float label_h, float width,
                                     float height, float gap) {
    // Level with the marker's middle, held inside the window.
    const float y = std::clamp(marker.centre_y() - label_h / 2, 0.0f, std::max(0.0f, height - label_h));
    // The inner maximum keeps the clamp's bounds in order when the label is wider than the window;
    // such a label then fails every test below and gets no place.
    const float x = std::clamp(marker.centre_x() - label_w / 2, 0.0f, std::max(0.0f, width - label_w));
    const ui::Rect places[] = {{marker.x + marker.w + gap, y, label_w, label_h},
                               {marker.x - gap - label_w, y, label_w, label_h},
                               {x, marker.y - gap - label_h, label_w, label_h},
                               {x, marker.y + marker.h + gap, label_w, label_h}};
    for (const ui::Rect& r : places)
        if (r.x >= 0 && r.y >= 0 && r.x + r.w <= width && r.y + r.h <= height) return r;
    return std::nullopt;
}

std::vector<std::pair<std::string, std::string>> key_hints(
    const std::array<std::string, kBindingCount>& keys) {
    // The array is indexed by the binding's value, so it must be in the order of the Binding enum.
    // Only the letters come from it; Esc, the arrows, Tab, Enter and F2 are fixed text.
    auto key = [&keys](Binding b) { return keys[static_cast<std::size_t>(b)]; };
    return {{"Esc / " + key(Binding::Pause), "pause, resume"},
            {key(Binding::Drive) + " / Up", "drive"},
            {key(Binding::Brake) + " / Down", "brake, reverse"},
            {key(Binding::SteerLeft) + " " + key(Binding::SteerRight) + " / Left Right", "steer"},
            {"Tab / arrows", "choose a button"},
            {"Enter", "press it"},
            {"F2", "options"}};
}

// A ringing call: the icon stays as it is, a soft glow swells round it twice a second, and the line with
// the answering keys sits left of it on a dark band so it reads over any scene.
static void paint_ringing(ImDrawList& list, ImFont& font, const ScreenLayout& layout, const ui::Rect& at,
                          float clock) {
    // Runs between 0 and 1, starting at 0.5: full at 0.125 s, gone at 0.375 s, then again every
    // half second.
    const float pulse = 0.5f + 0.5f * std::sin(clock * 2 * 3.14159265f * 2);
    const ImVec2 centre{at.x + at.w / 2, at.y + at.h / 2};
    const float radius = std::max(at.w, at.h) * 0.5f;
    // Four rings 5 units apart, each fainter than the one inside it (0.55, 0.43, 0.31, 0.19), read
    // as one soft glow. The pulse moves them all outwards by up to 6 units and brightens them
    // together.
    for (int i = 0; i < 4; ++i) {
        const float grow = (6 + 5 * static_cast<float>(i) + 6 * pulse) * layout.scale;
        list.AddCircle(
            centre, radius + grow,
            colour(palette::kFocus, (0.55f - 0.12f * static_cast<float>(i)) * (0.6f + 0.4f * pulse)), 48,
            4 * layout.scale);
    }
    const float size = 24 * layout.scale;
    const ImVec2 s = font.CalcTextSizeA(size, 1e9f, 0, kAnswerHint);
    // The text ends 34 units left of the icon and the band 24. At full pulse the outermost ring
    // reaches at least 27, so the band is drawn after the rings to cover them there.
    const ImVec2 from{at.x - s.x - 34 * layout.scale, centre.y - s.y / 2};
    list.AddRectFilled({from.x - 10 * layout.scale, from.y - 6 * layout.scale},
                       {from.x + s.x + 10 * layout.scale, from.y + s.y + 6 * layout.scale},
                       colour(palette::kPanel, 0.85f), 8 * layout.scale);
    list.AddText(&font, size, from, colour(palette::kInk), kAnswerHint);
}

// Pausing swaps the speedometer, the guidance and the stop cue for the key hints, while the
// gauge's label, a ringing call and the failure line show either way. An optional that is empty
// leaves its piece out.
void paint_hud(ImDrawList& list, ImFont& font, const ScreenLayout& layout, const HudState& state) {
    if (state.speed && !state.paused) paint_speedometer(list, font, layout, *state.speed);
    if (state.gauge && !state.gauge_label.empty()) {
        // The word left of the bar, and a frame round the whole bar so its empty part shows too.
        const ui::Rect& g = *state.gauge;
        // Follows the bar's height but stays at 12 pixels or more, so the word can still be read
        // beside a thin bar.
        const float size = std::max(12.0f, g.h * 0.8f);
        ImVec2 s = font.CalcTextSizeA(size, 1e9f, 0, state.gauge_label.c_str());
        list.AddRect({g.x - 2, g.y - 2}, {g.x + g.w + 2, g.y + g.h + 2}, colour(palette::kInk, 0.7f), 4, 0,
                     std::max(1.5f, 2 * layout.scale));
        list.AddText(&font, size, {g.x - s.x - 10 * layout.scale, g.y + g.h / 2 - s.y / 2},
                     colour(palette::kInk), state.gauge_label.c_str());
    }
    if (state.ringing) paint_ringing(list, font, layout, *state.ringing, state.ring_clock);
    if (!state.failure_line.empty()) {
        const ui::Rect r = layout.to_window(state.failure_where, {Anchor::Middle, Anchor::Middle});
        centred_text(list, font, 26 * layout.scale, {r.x + r.w / 2, r.y + r.h / 2}, colour(palette::kAlarm),
                     state.failure_line);
    }
    if (state.guidance && !state.paused) {
        const Guidance& g = *state.guidance;
        if (g.minimap) paint_minimap(list, layout, g);
        // At the objective itself there is no way left to point. With its marker in view the distance goes
        // beside it.
        if (g.arrow && g.distance >= kArrivedWithin) {
            paint_arrow(list, font, layout, g);
            if (g.marker) paint_marker_label(list, font, layout, g);
        }
    }
    if (state.stop_cue && !state.paused) paint_stop_cue(list, font, layout);
    if (state.paused) paint_key_hints(list, font, layout, state.key_hints);
}

}  // namespace limo::render

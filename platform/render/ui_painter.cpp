#include "platform/render/ui_painter.h"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <span>
#include <vector>

namespace limo::render {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Rounds to the nearest byte: 0.5 becomes 127.5 + 0.5 = 128. The clamp keeps a channel above 1
// from spilling into its neighbour's bits in the packed colour.
ImU32 to_imgui(ui::Color c) {
    auto byte = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return IM_COL32(byte(c.r), byte(c.g), byte(c.b), byte(c.a));
}

// Alpha stays that of `a`, so hovering or pressing does not change how see-through a button is.
// With t = 0.25 towards black, a channel of 0.8 becomes 0.6.
ui::Color mix(ui::Color a, ui::Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a};
}

// A font drawn large and scaled down stays sharp at every window size; the system's DejaVu Sans when it
// is there, else ImGui's own.
ImFont* load_font(ImGuiIO& io) {
    // Latin, and the filled and hollow stars of the level records.
    static const ImWchar kGlyphs[] = {0x0020, 0x00FF, 0x2605, 0x2606, 0};
    for (const char* path :
         {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/TTF/DejaVuSans.ttf"})
        if (std::filesystem::exists(path))
            if (ImFont* f = io.Fonts->AddFontFromFileTTF(path, 48.0f, nullptr, kGlyphs)) return f;
    return io.Fonts->AddFontDefault();
}

ImVec2 corner(const ui::Rect& r) {
    return {r.x, r.y};
}
ImVec2 far_corner(const ui::Rect& r) {
    return {r.x + r.w, r.y + r.h};
}

float panel_rounding(const ui::Rect& r, float scale) {
    return std::min(16 * scale, std::min(r.w, r.h) / 4);
}

// A panel's faint rim.
void draw_rim(ImDrawList& list, const ui::Rect& r, float scale) {
    list.AddRect(corner(r), far_corner(r), IM_COL32(255, 255, 255, 28), panel_rounding(r, scale), 0,
                 std::max(1.0f, scale));
}

// One layer's outline as ImGui fills it, and its soft edge: each point pushed half a pixel out and half a
// pixel in along the corner's mean normal, as ImGui's anti-aliased fill pushes it.
struct Outline {
    std::vector<ImVec2> out, in;
};
Outline layer_outline(ImDrawList& list, ImVec2 a, ImVec2 b, float rounding) {
    list.PathRect(a, b, rounding);
    const std::vector<ImVec2> p(list._Path.begin(), list._Path.end());
    list.PathClear();
    const size_t n = p.size();
    std::vector<ImVec2> normals(n);
    for (size_t i = 0; i < n; ++i) {
        const ImVec2 d{p[(i + 1) % n].x - p[i].x, p[(i + 1) % n].y - p[i].y};
        const float len = std::sqrt(d.x * d.x + d.y * d.y);
        normals[i] = len > 0 ? ImVec2{d.y / len, -d.x / len} : ImVec2{0, 0};
    }
    Outline o;
    for (size_t i = 0; i < n; ++i) {
        const ImVec2 n0 = normals[(i + n - 1) % n], n1 = normals[i];
        ImVec2 m{(n0.x + n1.x) / 2, (n0.y + n1.y) / 2};
        const float d2 = m.x * m.x + m.y * m.y;
        if (d2 > 0.000001f) {
            const float inv = std::min(1 / d2, 100.0f);
            m = {m.x * inv * 0.5f, m.y * inv * 0.5f};
        }
        o.out.push_back({p[i].x + m.x, p[i].y + m.y});
        o.in.push_back({p[i].x - m.x, p[i].y - m.y});
    }
    return o;
}

// The shadow's layers are one rounded outline grown by 3 pixels (at scale 1) apiece, so their outlines never
// cross, and the shadow is drawn as one mesh of rings between them: each pixel is blended once, in the
// opacity of the layers that cover it. Each outline keeps ImGui's soft edge; across it the opacity runs
// straight from one ring's to the next one's, which for black layers is just what blending them one by one
// gives. Only the triangles that reach into a band are drawn in it, each band under its own clip.
void draw_shadow_rings(ImDrawList& list, const ui::Rect& r, float rounding, float scale,
                       std::span<const ImVec2[2]> bands) {
    const int layers = kPanelShadowLayers;
    std::vector<ImVec2> at;
    std::vector<ImU32> colour;
    std::vector<size_t> starts;  // where each contour's points begin, outermost first
    for (int i = layers; i >= 1; --i) {
        const float grow = static_cast<float>(i) * 3 * scale;
        const Outline o = layer_outline(list, {r.x - grow, r.y - grow + kPanelShadowDrop * scale},
                                        {r.x + r.w + grow, r.y + r.h + grow + 6 * scale}, rounding + grow);
        for (const auto* side : {&o.out, &o.in}) {
            starts.push_back(at.size());
            at.insert(at.end(), side->begin(), side->end());
            const int over = layers - i + (side == &o.in ? 1 : 0);
            colour.insert(colour.end(), side->size(), IM_COL32(0, 0, 0, shadow_layers_alpha(over)));
        }
    }
    starts.push_back(at.size());
    list.PrimReserve(0, static_cast<int>(at.size()));
    const auto base = static_cast<unsigned>(list._VtxCurrentIdx);
    const ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
    for (size_t v = 0; v < at.size(); ++v) list.PrimWriteVtx(at[v], uv, colour[v]);

    // The triangles between each contour and the next: a soft edge's points pair up one to one; a ring's
    // two edges are zipped by their angle round the shadow's middle.
    const ImVec2 mid{r.x + r.w / 2, r.y + r.h / 2};
    auto turn = [&](size_t from, size_t to) {  // angles round the middle, rising from the contour's start
        std::vector<float> a;
        for (size_t v = from; v < to; ++v) {
            float t = std::atan2(at[v].y - mid.y, at[v].x - mid.x);
            while (!a.empty() && t < a.back()) t += 2 * kPi;
            a.push_back(t);
        }
        return a;
    };
    std::vector<std::array<unsigned, 3>> triangles;
    for (size_t k = 0; k + 2 < starts.size(); ++k) {
        const size_t s0 = starts[k], n0 = starts[k + 1] - s0, s1 = starts[k + 1], n1 = starts[k + 2] - s1;
        auto a = [&](size_t i) { return static_cast<unsigned>(s0 + i % n0); };
        auto b = [&](size_t j) { return static_cast<unsigned>(s1 + j % n1); };
        if (k % 2 == 0) {
            for (size_t i = 0; i < n0; ++i) {
                triangles.push_back({a(i), a(i + 1), b(i + 1)});
                triangles.push_back({a(i), b(i + 1), b(i)});
            }
            continue;
        }
        std::vector<float> ta = turn(s0, s0 + n0), tb = turn(s1, s1 + n1);
        ta.push_back(ta.front() + 2 * kPi);
        tb.push_back(tb.front() + 2 * kPi);
        for (size_t i = 0, j = 0; i < n0 || j < n1;)
            if (j == n1 || (i < n0 && ta[i + 1] <= tb[j + 1])) {
                triangles.push_back({a(i), a(i + 1), b(j)});
                ++i;
            } else {
                triangles.push_back({a(i), b(j + 1), b(j)});
                ++j;
            }
    }
    const size_t inner = starts[starts.size() - 2], inner_n = at.size() - inner;  // under every layer
    for (size_t p = 1; p + 1 < inner_n; ++p)
        triangles.push_back({static_cast<unsigned>(inner), static_cast<unsigned>(inner + p),
                             static_cast<unsigned>(inner + p + 1)});

    std::vector<ImDrawIdx> idx;
    for (const auto& band : bands) {
        idx.clear();
        for (const auto& t : triangles) {
            float lx = 1e9f, ly = 1e9f, hx = -1e9f, hy = -1e9f;
            for (unsigned v : t) {
                lx = std::min(lx, at[v].x), ly = std::min(ly, at[v].y);
                hx = std::max(hx, at[v].x), hy = std::max(hy, at[v].y);
            }
            if (hx > band[0].x && lx < band[1].x && hy > band[0].y && ly < band[1].y)
                for (unsigned v : t) idx.push_back(static_cast<ImDrawIdx>(base + v));
        }
        list.PushClipRect(band[0], band[1], true);
        list.PrimReserve(static_cast<int>(idx.size()), 0);
        for (ImDrawIdx i : idx) list.PrimWriteIdx(i);
        list.PopClipRect();
    }
}

// A dialog: a soft shadow below it, rounded corners, a faint rim. A large panel would be blended over the
// view five times where its shadow's layers lie under it, which a software renderer pays for pixel by
// pixel; so the layers and the panel are drawn only in the bands round its inside, and the inside takes
// the panel over its shadow as one blend. The inside is a cross: the panel's middle clear of its rounded
// corners, reaching out on each side to where the panel's straight edge and every layer under it cover
// whole pixels. The bands and the inside are cut in whole pixels, so they meet without a gap or an overlap.
void draw_panel(ImDrawList& list, UiPass& pass, const ui::Rect& r, ui::Color c, float scale) {
    const float rounding = panel_rounding(r, scale);
    auto layers_and_panel = [&] {
        for (int i = kPanelShadowLayers; i >= 1; --i) {
            float grow = static_cast<float>(i) * 3 * scale;
            list.AddRectFilled({r.x - grow, r.y - grow + kPanelShadowDrop * scale},
                               {r.x + r.w + grow, r.y + r.h + grow + 6 * scale},
                               IM_COL32(0, 0, 0, kPanelShadowAlpha), rounding + grow);
        }
        list.AddRectFilled(corner(r), far_corner(r), to_imgui(c), rounding);
    };
    const ImVec2 in0{std::ceil(r.x + rounding), std::ceil(r.y + rounding)};
    const ImVec2 in1{std::floor(r.x + r.w - rounding), std::floor(r.y + r.h - rounding)};
    // Past the soft edge (half a pixel each way) of the panel's sides and of the shallowest layer's top.
    const float top = std::ceil(r.y + std::max(0.0f, kPanelShadowDrop - 3) * scale + 1);
    const float left = std::ceil(r.x + 1), right = std::floor(r.x + r.w - 1);
    const float bottom = std::floor(r.y + r.h - 1);
    // Rings under a pixel wide would cross; the layers are drawn one by one there.
    if (3 * scale < 1.5f || in1.x <= in0.x || in1.y <= in0.y || top > in0.y || bottom < in1.y ||
        left > in0.x || right < in1.x) {
        layers_and_panel();
    } else {
        const ImVec2 lo = list.GetClipRectMin(), hi = list.GetClipRectMax();
        const ImVec2 bands[8][2] = {{lo, {hi.x, top}},
                                    {{lo.x, top}, {in0.x, in0.y}},
                                    {{in1.x, top}, {hi.x, in0.y}},
                                    {{lo.x, in0.y}, {left, in1.y}},
                                    {{right, in0.y}, {hi.x, in1.y}},
                                    {{lo.x, in1.y}, {in0.x, bottom}},
                                    {{in1.x, in1.y}, {hi.x, bottom}},
                                    {{lo.x, bottom}, hi}};
        draw_shadow_rings(list, r, rounding, scale, bands);
        for (const auto& band : bands) {
            list.PushClipRect(band[0], band[1], true);
            list.AddRectFilled(corner(r), far_corner(r), to_imgui(c), rounding);
            list.PopClipRect();
        }
        const unsigned inside = panel_over_its_shadow(c);
        const ImVec2 cross[3][2] = {{{in0.x, top}, {in1.x, in0.y}},
                                    {{left, in0.y}, {right, in1.y}},
                                    {{in0.x, in1.y}, {in1.x, bottom}}};
        for (const auto& part : cross) {
            list.PushClipRect(part[0], part[1], true);
            pass.add_solid(list, {part[0].x, part[0].y, part[1].x, part[1].y, inside});
            list.PopClipRect();
        }
    }
    draw_rim(list, r, scale);
}

// A button's face: rounded, lit from above; lighter under the pointer, darker pressed (lit up when a
// finger holds a driving button), faded when it cannot be clicked, ringed in the focus colour when the
// keyboard's focus is on it.
void draw_button(ImDrawList& list, const UiCommand& c, const ui::Rect& r, float scale) {
    const float rounding = std::min(14 * scale, std::min(r.w, r.h) * 0.3f);
    ui::Color face = c.color;
    // A see-through driving button under a finger lights up, where darkening it would hardly show.
    if (c.held)
        face = mix(face, {1, 1, 1, std::max(face.a, 0.55f)}, 0.35f);
    else if (c.pressed)
        face = mix(face, {0, 0, 0, 1}, 0.25f);
    else if (c.hovered)
        face = mix(face, {1, 1, 1, 1}, 0.18f);
    if (c.disabled) face.a *= 0.45f;
    const float drop = 3 * scale * (c.pressed ? 0.3f : 1.0f);
    list.AddRectFilled({r.x, r.y + drop}, {r.x + r.w, r.y + r.h + drop},
                       IM_COL32(0, 0, 0, c.disabled ? 30 : 70), rounding);
    list.AddRectFilled(corner(r), far_corner(r), to_imgui(face), rounding);
    ui::Color light{1, 1, 1, 0.06f * face.a};
    list.AddRectFilled(corner(r), {r.x + r.w, r.y + r.h * 0.48f}, to_imgui(light), rounding,
                       ImDrawFlags_RoundCornersTop);
    if (c.focused) {
        const float ring = 3 * scale;
        list.AddRect({r.x - ring, r.y - ring}, {r.x + r.w + ring, r.y + r.h + ring},
                     to_imgui(palette::kFocus), rounding + ring, 0, std::max(2.0f, 3 * scale));
    }
}

void draw_text(ImDrawList& list, ImFont& font, const UiCommand& c, const ui::Rect& r, float scale,
               std::vector<UiPainter::PaintedText>& painted) {
    // A wrap width of 0 and a huge maximum make ImGui measure the whole run as one unbroken line.
    const MeasureText measure = [&font](std::string_view t, float size) {
        return font.CalcTextSizeA(size, 1e9f, 0, t.data(), t.data() + t.size()).x;
    };
    // Fitting works in unscaled units, the same as the run sizes, so the rectangle is divided by
    // the scale here and every height and size is multiplied by it again below.
    FittedText fitted = fit_text(c.lines, r.w / scale, r.h / scale, measure);
    // The block centred down the rectangle, each line centred across it, clipped to it.
    float y = r.y + r.h / 2 - fitted.height * scale / 2;
    // The bounds start inside out, so the first line sets both. With no lines they stay so, and
    // the recorded width is clamped to 0 at the end.
    float left = r.x + r.w, right = r.x;
    list.PushClipRect(corner(r), far_corner(r), true);
    std::string all;
    for (auto& line : fitted.lines) {
        const float h = line.height * kLineSpacing * scale;
        float width = 0;
        for (auto& run : line.runs) width += measure(run.text, run.size * scale);
        float x = r.x + r.w / 2 - width / 2;
        left = std::min(left, x);
        right = std::max(right, x + width);
        for (auto& run : line.runs) {
            const float size = run.size * scale;
            // Runs of different sizes share the bottom of the line: a smaller run is lowered by
            // the difference between the line's height and its own.
            list.AddText(&font, size, ImVec2(x, y + (h - size * kLineSpacing)), to_imgui(c.color),
                         run.text.c_str());
            x += measure(run.text, size);
            all += run.text;
        }
        all += '\n';
        y += h;
    }
    list.PopClipRect();
    // Worked out again because y has by now moved past the last line.
    const float top = r.y + r.h / 2 - fitted.height * scale / 2;
    painted.push_back({all, r, {left, top, std::max(0.0f, right - left), fitted.height * scale}, fitted.fit});
}

}  // namespace

int shadow_layers_alpha(int layers) {
    const double through = std::pow(1.0 - kPanelShadowAlpha / 255.0, layers);
    return static_cast<int>(std::lround((1 - through) * 255));
}

unsigned panel_over_its_shadow(ui::Color c) {
    const ImU32 painted = to_imgui(c);
    auto channel = [painted](int shift) { return static_cast<float>((painted >> shift) & 0xff) / 255.0f; };
    const float alpha = channel(IM_COL32_A_SHIFT);
    const float through =
        std::pow(1.0f - kPanelShadowAlpha / 255.0f, static_cast<float>(kPanelShadowLayers)) * (1 - alpha);
    const float folded = 1 - through;  // never below the shadow's own opacity, so never 0
    auto scaled = [&](int shift) { return channel(shift) * alpha / folded; };
    return to_imgui({scaled(IM_COL32_R_SHIFT), scaled(IM_COL32_G_SHIFT), scaled(IM_COL32_B_SHIFT), folded});
}

// Shapes are given in a unit square with (0, 0) at the top left, and p() maps them to pixels.
// Radii and thicknesses are multiplied by s too, so an icon keeps its proportions at any size.
// Angles run clockwise from the right, since y points down.
void draw_icon(ImDrawList& list, Icon icon, float x, float y, float s, unsigned colour) {
    const ImU32 c = colour;
    const ImU32 hole = IM_COL32(0, 0, 0, 110);
    auto p = [&](float u, float v) { return ImVec2(x + u * s, y + v * s); };
    auto bar = [&](float u0, float v0, float u1, float v1) {
        list.AddRectFilled(p(u0, v0), p(u1, v1), c, s * 0.04f);
    };
    auto tri = [&](ImVec2 a, ImVec2 b, ImVec2 d) { list.AddTriangleFilled(a, b, d, c); };
    auto arc = [&](float u, float v, float radius, float from, float to, float thickness) {
        // PathArcTo() adds points to the list's current path and PathStroke() draws and clears it,
        // so nothing else may add to the path between the two.
        list.PathArcTo(p(u, v), radius * s, from, to, 24);
        list.PathStroke(c, 0, thickness * s);
    };
    auto line = [&](float u0, float v0, float u1, float v1, float thickness) {
        list.AddLine(p(u0, v0), p(u1, v1), c, thickness * s);
    };
    auto speaker = [&] {
        bar(0.08f, 0.36f, 0.28f, 0.64f);
        list.AddQuadFilled(p(0.26f, 0.36f), p(0.52f, 0.14f), p(0.52f, 0.86f), p(0.26f, 0.64f), c);
    };
    auto note = [&] {
        list.AddCircleFilled(p(0.28f, 0.76f), 0.12f * s, c);
        list.AddCircleFilled(p(0.70f, 0.66f), 0.12f * s, c);
        bar(0.35f, 0.22f, 0.41f, 0.76f);
        bar(0.77f, 0.12f, 0.83f, 0.66f);
        list.AddQuadFilled(p(0.35f, 0.22f), p(0.83f, 0.10f), p(0.83f, 0.24f), p(0.35f, 0.36f), c);
    };
    switch (icon) {
        case Icon::None:
            return;
        case Icon::Pause:
            bar(0.22f, 0.15f, 0.42f, 0.85f);
            bar(0.58f, 0.15f, 0.78f, 0.85f);
            return;
        case Icon::Resume:
            tri(p(0.25f, 0.12f), p(0.25f, 0.88f), p(0.88f, 0.5f));
            return;
        case Icon::Left:
            tri(p(0.08f, 0.5f), p(0.5f, 0.1f), p(0.5f, 0.9f));
            bar(0.48f, 0.36f, 0.92f, 0.64f);
            return;
        case Icon::Right:
            tri(p(0.92f, 0.5f), p(0.5f, 0.1f), p(0.5f, 0.9f));
            bar(0.08f, 0.36f, 0.52f, 0.64f);
            return;
        case Icon::Accelerate:
            tri(p(0.5f, 0.08f), p(0.1f, 0.5f), p(0.9f, 0.5f));
            bar(0.36f, 0.48f, 0.64f, 0.92f);
            return;
        case Icon::Brake:
            // A brake disc between its two pads.
            list.AddCircle(p(0.5f, 0.5f), 0.24f * s, c, 32, 0.09f * s);
            // The first arc is centred on pi, the left side, and the second on 0, the right side.
            arc(0.5f, 0.5f, 0.42f, kPi * 0.72f, kPi * 1.28f, 0.08f);
            arc(0.5f, 0.5f, 0.42f, -kPi * 0.28f, kPi * 0.28f, 0.08f);
            return;
        case Icon::Walk:
            list.AddCircleFilled(p(0.52f, 0.14f), 0.1f * s, c);
            line(0.5f, 0.28f, 0.46f, 0.58f, 0.1f);
            line(0.46f, 0.58f, 0.30f, 0.9f, 0.1f);
            line(0.46f, 0.58f, 0.66f, 0.9f, 0.1f);
            line(0.48f, 0.36f, 0.28f, 0.5f, 0.08f);
            line(0.48f, 0.36f, 0.70f, 0.46f, 0.08f);
            return;
        case Icon::Phone:
            // A handset: the grip's arc with the ear and mouth pieces at its ends.
            arc(0.62f, 0.38f, 0.42f, kPi * 0.55f, kPi * 1.05f, 0.13f);
            list.AddCircleFilled(p(0.24f, 0.32f), 0.13f * s, c);
            list.AddCircleFilled(p(0.56f, 0.78f), 0.13f * s, c);
            return;
        case Icon::Lock:
            // From pi to 2 pi is the upper half of the circle. The two short lines carry its ends
            // down to 0.5, just inside the body that starts at 0.48, so no gap shows.
            arc(0.5f, 0.46f, 0.2f, kPi, 2 * kPi, 0.1f);
            line(0.3f, 0.46f, 0.3f, 0.5f, 0.1f);
            line(0.7f, 0.46f, 0.7f, 0.5f, 0.1f);
            list.AddRectFilled(p(0.18f, 0.48f), p(0.82f, 0.92f), c, 0.08f * s);
            // The keyhole is a translucent dark shape laid over the body, so it has to be drawn
            // after it.
            list.AddCircleFilled(p(0.5f, 0.66f), 0.07f * s, hole);
            list.AddRectFilled(p(0.47f, 0.68f), p(0.53f, 0.82f), hole);
            return;
        case Icon::SoundOn:
            speaker();
            arc(0.52f, 0.5f, 0.18f, -kPi / 4, kPi / 4, 0.07f);
            arc(0.52f, 0.5f, 0.32f, -kPi / 4, kPi / 4, 0.07f);
            return;
        case Icon::SoundOff:
            speaker();
            line(0.64f, 0.34f, 0.92f, 0.66f, 0.08f);
            line(0.64f, 0.66f, 0.92f, 0.34f, 0.08f);
            return;
        case Icon::MusicOn:
            note();
            return;
        case Icon::MusicOff:
            note();
            line(0.1f, 0.1f, 0.9f, 0.9f, 0.08f);
            return;
        case Icon::Home:
            tri(p(0.5f, 0.08f), p(0.06f, 0.5f), p(0.94f, 0.5f));
            bar(0.2f, 0.48f, 0.8f, 0.92f);
            list.AddRectFilled(p(0.42f, 0.62f), p(0.58f, 0.92f), hole);
            return;
        case Icon::Retry:
            // The arc covers 1.65 pi, about 297 degrees, and leaves its gap at the top; the
            // triangle sits on its upper right end as the arrowhead.
            arc(0.5f, 0.52f, 0.32f, -kPi * 0.35f, kPi * 1.3f, 0.1f);
            tri(p(0.66f, 0.06f), p(0.9f, 0.3f), p(0.6f, 0.38f));
            return;
        case Icon::Next:
            tri(p(0.08f, 0.15f), p(0.08f, 0.85f), p(0.5f, 0.5f));
            tri(p(0.48f, 0.15f), p(0.48f, 0.85f), p(0.9f, 0.5f));
            return;
    }
}

UiPainter::UiPainter() {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no imgui.ini in the player's folder
    io.LogFilename = nullptr;
    font_ = load_font(io);
    pass_ = std::make_unique<UiPass>();
}

UiPainter::~UiPainter() {
    pass_.reset();
    ImGui::DestroyContext();
}

namespace {

// Lays `veil` over the colour of every vertex and solid rectangle drawn so far, keeping its opacity: a colour
// blended over the veiled picture gives what the veil over the blended one would.
void veil_drawn(ImDrawList& list, UiPass& pass, ui::Color veil) {
    auto channel = [&](ImU32 c, int shift, float v) {
        const float was = static_cast<float>((c >> shift) & 0xff);
        return static_cast<ImU32>(std::lround(was + (v * 255 - was) * veil.a)) << shift;
    };
    auto veiled = [&](ImU32 c) {
        return channel(c, IM_COL32_R_SHIFT, veil.r) | channel(c, IM_COL32_G_SHIFT, veil.g) |
               channel(c, IM_COL32_B_SHIFT, veil.b) | (c & IM_COL32_A_MASK);
    };
    for (ImDrawVert& v : list.VtxBuffer) v.col = veiled(v.col);
    for (UiPass::SolidRect& solid : pass.solids()) solid.colour = veiled(solid.colour);
}

}  // namespace

std::optional<UiPainter::Backdrop> UiPainter::backdrop(const UiSnapshot& ui, const ScreenLayout& layout) {
    std::optional<Backdrop> found;
    const auto w = static_cast<float>(layout.window_width), h = static_cast<float>(layout.window_height);
    for (std::size_t i = 0; i < ui.commands.size(); ++i) {
        const UiCommand& c = ui.commands[i];
        if (c.kind != UiCommand::Kind::Quad || c.style == Style::Button) continue;
        const ui::Rect r = layout.to_window(c.rect, c.anchors);
        if (r.x > 0 || r.y > 0 || r.x + r.w < w || r.y + r.h < h) continue;
        // As ImGui would paint it: in whole steps of 1/255.
        const ImU32 painted = to_imgui(c.color);
        auto byte = [painted](int shift) { return static_cast<float>((painted >> shift) & 0xff) / 255.0f; };
        found = Backdrop{
            i,
            {byte(IM_COL32_R_SHIFT), byte(IM_COL32_G_SHIFT), byte(IM_COL32_B_SHIFT), byte(IM_COL32_A_SHIFT)}};
    }
    return found;
}

void UiPainter::paint(const UiSnapshot& ui, const ScreenLayout& layout, float frame_seconds,
                      const std::function<void(ImDrawList&, ImFont&)>& extra) {
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize =
        ImVec2(static_cast<float>(layout.window_width), static_cast<float>(layout.window_height));
    io.DeltaTime = std::max(frame_seconds, 1e-4f);
    ImGui::NewFrame();
    ImDrawList& list = *ImGui::GetBackgroundDrawList();
    painted_.clear();
    const std::optional<Backdrop> backdrop = UiPainter::backdrop(ui, layout);
    for (std::size_t i = 0; i < ui.commands.size(); ++i) {
        const UiCommand& c = ui.commands[i];
        const ui::Rect r = layout.to_window(c.rect, c.anchors);
        if (backdrop && i == backdrop->index) {
            // The view and what was drawn so far take the quad's colour; a panel's rim still shows.
            veil_drawn(list, *pass_, backdrop->colour);
            if (c.style == Style::Panel) draw_rim(list, r, layout.scale);
            continue;
        }
        switch (c.kind) {
            case UiCommand::Kind::Quad:
                if (c.style == Style::Panel)
                    draw_panel(list, *pass_, r, c.color, layout.scale);
                else if (c.style == Style::Button)
                    draw_button(list, c, r, layout.scale);
                else
                    list.AddRectFilled(corner(r), far_corner(r), to_imgui(c.color));
                break;
            case UiCommand::Kind::Text:
                draw_text(list, *font_, c, r, layout.scale, painted_);
                break;
            case UiCommand::Kind::Icon:
                draw_icon(list, c.icon, r.x, r.y, std::min(r.w, r.h), to_imgui(c.color));
                break;
        }
    }
    if (extra) extra(list, *font_);
    ImGui::Render();
    pass_->draw(*ImGui::GetDrawData());
}

}  // namespace limo::render

/*
 * Turns the engine's live UI and ads into a flat list of paint commands in reference coordinates,
 * each with the anchors that place it on the window, and converts points between the two spaces.
 * take_ui_snapshot() walks the UI in draw order, adds a panel, button face, image or text for each
 * object, and puts the ads last so that they lie on top. to_reference() searches the same
 * rectangles and anchors from the front backwards, so that a click lands on what was painted
 * there, and to_window() goes the other way. The ad service may be absent, and then the ad steps
 * are skipped.
 */
#include "platform/render/ui_snapshot.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <string>
#include <string_view>

#include "platform/adnet/ad_screen.h"
#include "platform/engine/compat.h"
#include "platform/engine/engine.h"
#include "platform/ui/ui_system.h"

namespace limo::render {

namespace {

using engine::GameObject;

// Adds nothing for a colour or rectangle that would not show, so callers need not check: a gauge
// at zero fill simply disappears.
void quad(UiSnapshot& s, ui::Rect r, ui::Color c, Anchors a, Style style = Style::Flat) {
    if (c.a <= 0 || r.w <= 0 || r.h <= 0) return;
    UiCommand q;
    q.rect = r;
    q.color = c;
    q.anchors = a;
    q.style = style;
    s.commands.push_back(std::move(q));
}

// The string is parsed here, so a size tag inside it becomes the size of a run, with `size` as the
// base for the rest.
void text(UiSnapshot& s, ui::Rect r, ui::Color c, const std::string& t, float size, Anchors a) {
    if (t.empty() || c.a <= 0) return;
    UiCommand q;
    q.kind = UiCommand::Kind::Text;
    q.rect = r;
    q.color = c;
    q.lines = parse_rich_text(t, size);
    q.anchors = a;
    s.commands.push_back(std::move(q));
}

void icon(UiSnapshot& s, ui::Rect r, Icon which, ui::Color c, Anchors a) {
    UiCommand q;
    q.kind = UiCommand::Kind::Icon;
    q.rect = r;
    q.color = c;
    q.icon = which;
    q.anchors = a;
    s.commands.push_back(std::move(q));
}

// A generated picture for a raw image (downloaded ad images, generated textures): two bands whose colours
// come from the texture's name, so different pictures look different.
void picture(UiSnapshot& s, ui::Rect r, const std::string& texture, ui::Color tint, Anchors a) {
    std::size_t h = std::hash<std::string>{}(texture);
    // Maps a byte of the hash to 0.3 up to 0.9 before the tint is applied, so no band comes out
    // black or full white by itself.
    auto ch = [&](int shift) { return 0.3f + 0.6f * static_cast<float>((h >> shift) & 0xff) / 255.0f; };
    ui::Color top{ch(0) * tint.r, ch(8) * tint.g, ch(16) * tint.b, tint.a};
    ui::Color bottom{ch(24) * tint.r, ch(32) * tint.g, ch(40) * tint.b, tint.a};
    quad(s, r, top, a);
    // Laid over the first quad, which covers the whole rectangle: at a height of 100 this band
    // runs from 55 down to 100.
    quad(s, {r.x, r.y + r.h * 0.55f, r.w, r.h * 0.45f}, bottom, a);
}

bool untinted(ui::Color c) {
    return c.r == 1 && c.g == 1 && c.b == 1;
}

// Sprites are names, not pictures. A tinted sprite shows its tint; backgrounds and gauges take the
// palette's colours; any other sprite gets a colour of its own from its name, dark enough for the white
// texts laid over it.
ui::Color sprite_color(const ui::Image& image) {
    const ui::Color tint = image.color;
    // An image without a sprite is a plain colour. Opacity does not count as a tint, so a
    // half-faded white sprite still gets a colour of its own, at that opacity.
    if (image.sprite.empty() || !untinted(tint)) return tint;
    switch (image.kind) {
        case ui::ImageKind::Background:
            return {palette::kMenuBackground.r, palette::kMenuBackground.g, palette::kMenuBackground.b,
                    tint.a};
        case ui::ImageKind::Gauge:
            return palette::kGauge;
        case ui::ImageKind::Picture:
            break;
    }
    std::size_t h = std::hash<std::string>{}(image.sprite);
    // Keeps each channel between 0.18 and 0.58. The same name gives the same colour for as long as
    // the program runs.
    auto ch = [&](int shift) { return 0.18f + 0.4f * static_cast<float>((h >> shift) & 0xff) / 255.0f; };
    return {ch(0), ch(8), ch(16), tint.a};
}

// A component counts by the interface it implements, whether or not it is enabled.
bool takes_clicks(const GameObject& o) {
    for (std::size_t i = 0; i < o.component_count(); ++i)
        if (dynamic_cast<ui::PointerClickHandler*>(&o.component(i))) return true;
    return false;
}

// The search starts at the object itself, so one TouchControls on a group covers what the group
// holds.
bool in_touch_controls(const GameObject& o) {
    for (const GameObject* p = &o; p; p = p->parent())
        if (p->get_component<ui::TouchControls>()) return true;
    return false;
}

// The icon a button carries: the one its scene gave it, else the picture of its sprite (the skin has no
// image files: the sprites it knows are drawn as its icons).
Icon icon_of(const GameObject& o) {
    if (auto* b = o.get_component<ui::Button>(); b && b->icon != Icon::None) return b->icon;
    if (auto* img = o.get_component<ui::Image>()) {
        static const std::pair<std::string_view, Icon> kBySprite[] = {
            {"level_locked", Icon::Lock}, {"music_on", Icon::MusicOn},   {"music_off", Icon::MusicOff},
            {"sound_on", Icon::SoundOn},  {"sound_off", Icon::SoundOff}, {"phone", Icon::Phone},
        };
        for (auto [sprite, which] : kBySprite)
            if (img->sprite == sprite) return which;
    }
    return Icon::None;
}

// Icons that say it all; the rest go beside their button's word.
bool icon_alone(Icon i) {
    switch (i) {
        case Icon::Pause:
        case Icon::Left:
        case Icon::Right:
        case Icon::Brake:
        case Icon::Accelerate:
        case Icon::Walk:
        case Icon::Phone:
            return true;
        default:
            return false;
    }
}

// The colour of a button's face: the way-on buttons in the action colour, the driving buttons see-through
// over the road, locked levels grey, the rest the button colour; a tint the game gives wins.
ui::Color face_color(const GameObject& o, Icon which) {
    auto* img = o.get_component<ui::Image>();
    if (img && !untinted(img->color)) return img->color;
    if (which == Icon::Lock) return palette::kLocked;
    switch (which) {
        case Icon::Left:
        case Icon::Right:
        case Icon::Brake:
        case Icon::Accelerate:
        case Icon::Walk:
        case Icon::Pause:
        case Icon::Phone:
            return palette::kControl;
        default:
            break;
    }
    auto* b = o.get_component<ui::Button>();
    // An object that takes clicks without a Button component has no role and gets the plain button
    // colour.
    return b && b->role == ui::ButtonRole::Action ? palette::kAction : palette::kButton;
}

// A button's face: its rounded face, then its icon and its word laid out inside it.
void button_look(UiSnapshot& s, const GameObject& o, const ui::Rect& r, Anchors a, const UiPointer& pointer,
                 const GameObject* hovered) {
    auto* b = o.get_component<ui::Button>();
    // The icon is settled first because the colour, the disabled mark and the layout below depend
    // on it.
    ButtonFace face = button_face(o);
    UiCommand q;
    q.rect = r;
    q.color = face_color(o, face.icon);
    q.anchors = a;
    q.style = Style::Button;
    q.hovered = &o == hovered;
    q.held = std::find(pointer.held.begin(), pointer.held.end(), &o) != pointer.held.end();
    // A held object looks pressed even with the pointer elsewhere, while a pointer press shows
    // only on the button under it.
    q.pressed = (q.hovered && pointer.pressed) || q.held;
    q.focused = &o == pointer.focused;
    // A locked level already has its lock to show for it, so it is not marked disabled as well.
    q.disabled = b && !b->interactable && face.icon != Icon::Lock;
    s.commands.push_back(q);

    const ui::Color ink = palette::kInk;
    auto* t = o.get_component<ui::Text>();
    // button_face() takes its words from an enabled Text, so whenever there is a label `t` is set;
    // the fallback size and ink matter only for buttons without words.
    const float size = t ? t->font_size : 24;
    if (face.icon == Icon::None) {
        text(s, r, t ? t->color : ink, face.label, size, a);
        return;
    }
    if (face.label.empty()) {
        // Sized from the shorter side so that it fits either way: on a 100 by 60 button the icon
        // is 36 wide and starts at (32, 12).
        float side = std::min(r.w, r.h) * 0.6f;
        icon(s, {r.centre_x() - side / 2, r.centre_y() - side / 2, side, side}, face.icon, ink, a);
        return;
    }
    if (r.w > r.h * 1.3f) {
        // Icon on the left, the word in the rest.
        float side = r.h * 0.5f;
        // On a 200 by 100 button the icon spans 25 to 75 and the word 75 to 175, which leaves a
        // quarter of the height free at the right end.
        icon(s, {r.x + r.h * 0.25f, r.centre_y() - side / 2, side, side}, face.icon, ink, a);
        text(s, {r.x + r.h * 0.75f, r.y, r.w - r.h, r.h}, t ? t->color : ink, face.label, size, a);
    } else {
        // Icon above the word.
        float side = r.h * 0.4f;
        // With a height of 100 the icon spans 10 to 50 and the word has the lower half, at three
        // quarters of its size because the space is narrow.
        icon(s, {r.centre_x() - side / 2, r.y + r.h * 0.1f, side, side}, face.icon, ink, a);
        text(s, {r.x, r.y + r.h * 0.5f, r.w, r.h * 0.5f}, t ? t->color : ink, face.label, size * 0.75f, a);
    }
}

ui::Color ad_color(adnet::AdNetworkKind kind) {
    switch (kind) {
        case adnet::AdNetworkKind::Primary:
            return kPrimaryAdColor;
        case adnet::AdNetworkKind::Secondary:
            return kSecondaryAdColor;
        case adnet::AdNetworkKind::Video:
            return kVideoAdColor;
    }
    return kPrimaryAdColor;
}

const char* kind_label(adnet::AdScreen::FullScreenKind kind) {
    switch (kind) {
        case adnet::AdScreen::FullScreenKind::Interstitial:
            return "Interstitial";
        case adnet::AdScreen::FullScreenKind::RewardedVideo:
            return "Rewarded video";
        case adnet::AdScreen::FullScreenKind::Video:
            return "Video";
    }
    return "";
}

// Paints the banners, then at most one full-screen ad over them, then that ad's close mark or
// countdown. It has to run after the UI's own commands to lie above them.
void add_ads(engine::Engine& engine, UiSnapshot& s) {
    auto* screen = engine.find_service<adnet::AdScreen>();
    if (!screen) return;
    constexpr ui::Color kAdInk{0.08f, 0.08f, 0.1f, 1};
    for (auto& b : screen->banners()) {
        const Anchors a = anchors_for(b.rect);
        quad(s, b.rect, ad_color(b.network), a);
        // Two lines must fit the banner: a height of 50 gives a size of 18, and from about 61
        // upwards the size stays at 22.
        float size = std::min(b.rect.h * 0.36f, 22.0f);
        text(s, b.rect, kAdInk, std::string(adnet::network_name(b.network)) + "\nTest Ad", size, a);
    }
    auto covers = screen->full_screen();
    if (covers.empty()) return;
    // The last ad in the list is the one on top. Its shade below is opaque, so the ads under it
    // need no painting.
    const auto& top = covers.back();
    ui::Color c = ad_color(top.network);
    const ui::Rect full = ui::Rect::full_screen(), box{240, 140, 800, 440};
    quad(s, full, {c.r * 0.35f, c.g * 0.35f, c.b * 0.35f, 1}, anchors_for(full));
    quad(s, box, c, anchors_for(box));
    text(s, box, kAdInk,
         std::string(adnet::network_name(top.network)) + "\n<size=64>Test Ad</size>\n" + kind_label(top.kind),
         40, anchors_for(box));
    const ui::Rect& close = adnet::AdScreen::kCloseButton;
    if (screen->close_shown()) {
        // The close mark holds the keyboard's and the pad's focus while the ad is up: it wears the focus
        // ring.
        quad(s, {close.x - 6, close.y - 6, close.w + 12, close.h + 12}, palette::kFocus, anchors_for(close));
        // Painted after the larger focus quad, which leaves 6 pixels of it showing on each side as
        // the ring.
        quad(s, close, {0.92f, 0.92f, 0.92f, 1}, anchors_for(close));
        text(s, close, kAdInk, "X", 36, anchors_for(close));
        return;
    }
    // A video still running counts down, in whole seconds, to its close button where the button will be.
    const double left = screen->close_shown_at() - engine.time().unscaled_time;
    // Rounds up, so 4.2 seconds left reads 5 and the count does not reach 0 early. Taking off a
    // millionth keeps rounding noise just above 5 from reading 6.
    text(s, close, {0.92f, 0.92f, 0.92f, 1}, std::to_string(int(std::ceil(left - 1e-6))), 28,
         anchors_for(close));
}

// Points into the object's own component, and is null for an object without a rectangle, which
// callers must skip.
const ui::Rect* rect_of(const GameObject& o) {
    auto* r = o.get_component<ui::RectTransform>();
    return r ? &r->rect : nullptr;
}

// Whether a UI object stops a click (and so decides where the click lands).
bool solid(const GameObject& o) {
    // An enabled button counts even when it is not interactable, so the point belongs to it and
    // not to what lies under it.
    if (auto* b = o.get_component<ui::Button>(); b && b->enabled()) return true;
    if (takes_clicks(o)) return true;
    auto* p = o.get_component<ui::Panel>();
    return p && p->enabled() && p->blocking;
}

}  // namespace

// Folds the commands into one number, in order, so that two snapshots can be compared cheaply.
// Exclusive-or followed by a multiplication makes the order count: the same commands in another
// order give another number. Equal numbers make equal contents very likely, not certain.
std::uint64_t UiSnapshot::signature() const {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&](std::uint64_t v) { h = (h ^ v) * 1099511628211ull; };
    // Floats go in by their bits, so even the smallest change of a position or colour counts.
    auto mixf = [&](float f) { mix(compat::bit_cast<std::uint32_t>(f)); };
    for (auto& c : commands) {
        mix(static_cast<std::uint64_t>(c.kind));
        // Packs the small fields side by side: style in bits 0 to 7, icon in 8 to 15, one flag
        // each in 16 to 20. They stay apart as long as both enums have values below 256.
        mix(static_cast<std::uint64_t>(c.style) | static_cast<std::uint64_t>(c.icon) << 8 |
            static_cast<std::uint64_t>(c.hovered) << 16 | static_cast<std::uint64_t>(c.pressed) << 17 |
            static_cast<std::uint64_t>(c.focused) << 18 | static_cast<std::uint64_t>(c.disabled) << 19 |
            static_cast<std::uint64_t>(c.held) << 20);
        for (float f : {c.rect.x, c.rect.y, c.rect.w, c.rect.h, c.color.r, c.color.g, c.color.b, c.color.a})
            mixf(f);
        for (auto& line : c.lines)
            for (auto& run : line.runs) {
                // std::hash promises the same result only within one run of the program, so a
                // signature is not for saving to disk.
                mix(std::hash<std::string>{}(run.text));
                mixf(run.size);
            }
    }
    return h;
}

// An object follows its nearest ancestor with a rectangle, and that one follows its own in turn,
// so a group keeps its shape when the window's proportions change. Each axis is settled
// separately. An object without a rectangle starts from the default anchors.
Anchors ui_anchors(const GameObject& o) {
    const ui::Rect* own = rect_of(o);
    Anchors mine = own ? anchors_for(*own) : Anchors{};
    const GameObject* parent = o.parent();
    while (parent && !rect_of(*parent)) parent = parent->parent();
    if (!parent) return mine;
    const Anchors group = ui_anchors(*parent);
    auto* p = parent->get_component<ui::Panel>();
    // Needs both a Panel and stretching on both axes; a plain full-screen group without a Panel
    // leaves its children their own anchors.
    const bool overlay = p && group.x == Anchor::Stretch && group.y == Anchor::Stretch;
    auto axis = [&](Anchor own_anchor, Anchor parent_anchor) {
        // A parent fixed on this axis decides, whatever the child's own place: in a group
        // stretched across the top, a child keeps its own x anchor but takes Top for y.
        if (parent_anchor != Anchor::Stretch) return parent_anchor;
        // What a full-screen panel holds is a dialog in the middle of the screen.
        if (overlay && own_anchor != Anchor::Stretch) return Anchor::Middle;
        return own_anchor;
    };
    return {axis(mine.x, group.x), axis(mine.y, group.y)};
}

ButtonFace button_face(const GameObject& o) {
    ButtonFace face;
    face.icon = icon_of(o);
    auto* t = o.get_component<ui::Text>();
    auto* b = o.get_component<ui::Button>();
    std::string words = t && t->enabled() ? t->text : std::string();
    // The label replaces the words only while there are words, so emptying or disabling the Text
    // also takes the label away.
    if (b && !b->label.empty() && !words.empty()) words = b->label;
    if (!icon_alone(face.icon)) face.label = words;
    // The caption becomes a smaller second line under the word. A button shown by its icon alone
    // has no label here, so its caption is left out too.
    if (b && !b->caption.empty() && !face.label.empty()) face.label += "\n<size=22>" + b->caption + "</size>";
    return face;
}

// Sets only the position and leaves the rest of the pointer's state at its defaults.
UiSnapshot take_ui_snapshot(engine::Engine& engine, std::optional<Point> pointer) {
    UiPointer p;
    p.at = pointer;
    return take_ui_snapshot(engine, p);
}

UiSnapshot take_ui_snapshot(engine::Engine& engine, const UiPointer& pointer) {
    UiSnapshot s;
    auto& ui_system = engine.service<ui::UiSystem>();
    GameObject* hovered = nullptr;
    // The hit test decides which object is in front, so a button hidden behind something else does
    // not light up. The position is in reference coordinates, as the rectangles are.
    if (pointer.at) {
        auto hit = ui_system.hit_test(pointer.at->x, pointer.at->y);
        if (hit.hit == ui::UiSystem::Hit::Button && hit.target->get_component<ui::Button>()->interactable)
            hovered = hit.target;
    }
    for (GameObject* o : ui_system.draw_order()) {
        const ui::Rect* rp = rect_of(*o);
        if (!rp) continue;
        if (pointer.hide_touch_controls && in_touch_controls(*o)) continue;
        const ui::Rect r = *rp;
        const Anchors a = ui_anchors(*o);
        auto* button = o->get_component<ui::Button>();
        auto* img = o->get_component<ui::Image>();
        // A clickable image looks like a button even without a Button component, but only while
        // the image is enabled.
        const bool is_button = (button && button->enabled()) || (img && img->enabled() && takes_clicks(*o));
        if (auto* p = o->get_component<ui::Panel>(); p && p->enabled()) {
            // A full-screen panel dims what lies under it; a smaller one is a dialog in the skin's colour.
            const bool full = a.x == Anchor::Stretch && a.y == Anchor::Stretch;
            // Pure black stands for a colour nobody chose and gives way to the skin's on a smaller
            // panel. Opacity plays no part in the test, and a full-screen panel keeps its colour,
            // black included.
            const bool designed_colour = !(p->color.r == 0 && p->color.g == 0 && p->color.b == 0);
            quad(s, r, full || designed_colour ? p->color : palette::kPanel, a,
                 full ? Style::Flat : Style::Panel);
        }
        if (is_button) {
            button_look(s, *o, r, a, pointer, hovered);
            // The face already carries the object's icon and words; going on would paint its image
            // and text a second time over it.
            continue;
        }
        if (img && img->enabled()) {
            // A copy to narrow: a fill of 0.25 shows 50 of 200. The anchors still come from the
            // whole rectangle, so the gauge does not shift as it fills.
            ui::Rect shown = r;
            // A gauge fills from its left edge.
            if (img->filled) shown.w = r.w * img->fill_amount();
            quad(s, shown, sprite_color(*img), a);
        }
        if (auto* raw = o->get_component<ui::RawImage>(); raw && raw->enabled())
            picture(s, r, raw->texture, raw->color, a);
        if (auto* t = o->get_component<ui::Text>(); t && t->enabled()) {
            ui::Color colour = t->color;
            float size = t->font_size;
            if (t->style == ui::TextStyle::CountDown && t->alarm) {
                // The last minute: red, swelling and fading twice a second.
                const float pulse =
                    0.5f + 0.5f * static_cast<float>(std::sin(pointer.clock * 2 * 3.14159265 * 2));
                // The pulse runs from 0 to 1, taking the opacity from 70% to 100% of the text's
                // own and the size up to 1.15 times. At a clock of 0.125 the sine peaks and a size
                // of 40 becomes 46.
                colour = palette::kAlarm;
                colour.a = t->color.a * (0.7f + 0.3f * pulse);
                size *= 1 + 0.15f * pulse;
            }
            text(s, r, colour, t->text, size, a);
        }
    }
    add_ads(engine, s);
    return s;
}

// Each piece of UI is placed by its own anchors, so a window point has no single reference point.
// The frontmost thing under it decides which anchors to undo, in the reverse of the painting
// order: full-screen ad, banners, then the UI.
Point to_reference(engine::Engine& engine, const ScreenLayout& layout, Point window) {
    auto contains = [&](const ui::Rect& reference, Anchors a) {
        ui::Rect w = layout.to_window(reference, a);
        // The left and top edges belong to the rectangle, the right and bottom ones do not, so a
        // point on an edge shared by two neighbours falls in just one.
        return window.x >= w.x && window.y >= w.y && window.x < w.x + w.w && window.y < w.y + w.h;
    };
    if (auto* screen = engine.find_service<adnet::AdScreen>()) {
        const ui::Rect& close = adnet::AdScreen::kCloseButton;
        // Nothing under a full-screen ad is considered. The close button is tried first because it
        // has anchors of its own, and the full-screen rectangle would convert the point
        // differently.
        if (screen->covered()) {
            if (contains(close, anchors_for(close))) return layout.to_reference(window, anchors_for(close));
            return layout.to_reference(window, anchors_for(ui::Rect::full_screen()));
        }
        auto banners = screen->banners();
        for (auto it = banners.rbegin(); it != banners.rend(); ++it)
            if (contains(it->rect, anchors_for(it->rect)))
                return layout.to_reference(window, anchors_for(it->rect));
    }
    // Later objects are painted over earlier ones, so the search runs backwards. Those that stop
    // no click, such as plain labels, are passed over so that they do not decide for the button
    // under them.
    auto order = engine.service<ui::UiSystem>().draw_order();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        const ui::Rect* r = rect_of(**it);
        if (!r || !solid(**it)) continue;
        const Anchors a = ui_anchors(**it);
        if (contains(*r, a)) return layout.to_reference(window, a);
    }
    // Empty space still converts, with the default anchors.
    return layout.to_reference(window, {});
}

// The way back from to_reference(). The point is already in reference coordinates, so the
// rectangles are tested as they are, and the anchors of whatever holds it place it on the window.
Point to_window(engine::Engine& engine, const ScreenLayout& layout, Point reference) {
    auto* screen = engine.find_service<adnet::AdScreen>();
    if (screen && !screen->covered())
        for (auto& b : screen->banners())
            if (b.rect.contains(reference.x, reference.y))
                return layout.to_window(reference, anchors_for(b.rect));
    auto hit = engine.service<ui::UiSystem>().hit_test(reference.x, reference.y);
    if (hit.target) return layout.to_window(reference, ui_anchors(*hit.target));
    if (screen && screen->covered()) {
        const ui::Rect& close = adnet::AdScreen::kCloseButton;
        return layout.to_window(
            reference,
            anchors_for(close.contains(reference.x, reference.y) ? close : ui::Rect::full_screen()));
    }
    return layout.to_window(reference, {});
}

// Takes a point in reference coordinates and gives nothing where no ad lies. Until the close
// button is shown, its place counts as part of the ad.
std::optional<std::string> ad_address_at(engine::Engine& engine, float x, float y) {
    auto* screen = engine.find_service<adnet::AdScreen>();
    if (!screen) return std::nullopt;
    if (screen->covered()) {
        // Its close button, once shown, is not part of the ad.
        if (screen->close_shown() && adnet::AdScreen::kCloseButton.contains(x, y)) return std::nullopt;
        // Names the last ad of the list, the same one add_ads() paints. back() needs an entry, so
        // this relies on covered() being true only when full_screen() is not empty.
        return std::string(kTestAdAddress) +
               "?network=" + adnet::network_name(screen->full_screen().back().network);
    }
    auto banners = screen->banners();
    // Backwards, so where banners overlap the one painted last answers.
    for (auto it = banners.rbegin(); it != banners.rend(); ++it)
        if (it->rect.contains(x, y))
            return std::string(kTestAdAddress) + "?network=" + adnet::network_name(it->network);
    return std::nullopt;
}

bool ad_covers_screen(engine::Engine& engine) {
    auto* screen = engine.find_service<adnet::AdScreen>();
    return screen && screen->covered();
}

}  // namespace limo::render

#include "platform/render/ui_snapshot.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <string>

#include "platform/adnet/ad_screen.h"
#include "platform/engine/engine.h"
#include "platform/ui/ui_system.h"

namespace limo::render {

namespace {

constexpr ui::Color kDefaultButton{0.25f, 0.27f, 0.32f, 0.95f};
constexpr ui::Color kHighlight{1, 1, 1, 0.22f};

void quad(UiSnapshot& s, ui::Rect r, ui::Color c) {
    if (c.a <= 0 || r.w <= 0 || r.h <= 0) return;
    s.commands.push_back({UiCommand::Kind::Quad, r, c, {}});
}

void text(UiSnapshot& s, ui::Rect r, ui::Color c, const std::string& t, float size) {
    if (t.empty() || c.a <= 0) return;
    s.commands.push_back({UiCommand::Kind::Text, r, c, parse_rich_text(t, size)});
}

// A generated picture for a raw image (downloaded ad images, generated textures): two bands whose colours
// come from the texture's name, so different pictures look different.
void picture(UiSnapshot& s, ui::Rect r, const std::string& texture, ui::Color tint) {
    std::size_t h = std::hash<std::string>{}(texture);
    auto ch = [&](int shift) { return 0.3f + 0.6f * static_cast<float>((h >> shift) & 0xff) / 255.0f; };
    ui::Color a{ch(0) * tint.r, ch(8) * tint.g, ch(16) * tint.b, tint.a};
    ui::Color b{ch(24) * tint.r, ch(32) * tint.g, ch(40) * tint.b, tint.a};
    quad(s, r, a);
    quad(s, {r.x, r.y + r.h * 0.55f, r.w, r.h * 0.45f}, b);
}

// Sprites are names, not pictures. An untinted sprite gets a colour of its own from its name, dark enough
// for the white texts laid over it; a tinted one shows its tint.
ui::Color sprite_color(const std::string& sprite, ui::Color tint) {
    bool untinted = tint.r == 1 && tint.g == 1 && tint.b == 1;
    if (sprite.empty() || !untinted) return tint;
    std::size_t h = std::hash<std::string>{}(sprite);
    auto ch = [&](int shift) { return 0.18f + 0.4f * static_cast<float>((h >> shift) & 0xff) / 255.0f; };
    return {ch(0), ch(8), ch(16), tint.a};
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

void add_ads(engine::Engine& engine, UiSnapshot& s) {
    auto* screen = engine.find_service<adnet::AdScreen>();
    if (!screen) return;
    constexpr ui::Color kInk{0.08f, 0.08f, 0.1f, 1};
    for (auto& b : screen->banners()) {
        quad(s, b.rect, ad_color(b.network));
        float size = std::min(b.rect.h * 0.36f, 22.0f);
        text(s, b.rect, kInk, std::string(adnet::network_name(b.network)) + "\nTest Ad", size);
    }
    auto covers = screen->full_screen();
    if (covers.empty()) return;
    const auto& top = covers.back();
    ui::Color c = ad_color(top.network);
    quad(s, ui::Rect::full_screen(), {c.r * 0.35f, c.g * 0.35f, c.b * 0.35f, 1});
    quad(s, {240, 140, 800, 440}, c);
    text(s, {240, 140, 800, 440}, kInk,
         std::string(adnet::network_name(top.network)) + "\n<size=64>Test Ad</size>\n" + kind_label(top.kind),
         40);
    if (screen->close_shown()) {
        quad(s, adnet::AdScreen::kCloseButton, {0.92f, 0.92f, 0.92f, 1});
        text(s, adnet::AdScreen::kCloseButton, kInk, "X", 36);
        return;
    }
    // A video still running counts down, in whole seconds, to its close button where the button will be.
    const double left = screen->close_shown_at() - engine.time().unscaled_time;
    text(s, adnet::AdScreen::kCloseButton, {0.92f, 0.92f, 0.92f, 1},
         std::to_string(int(std::ceil(left - 1e-6))), 28);
}

}  // namespace

std::uint64_t UiSnapshot::signature() const {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&](std::uint64_t v) { h = (h ^ v) * 1099511628211ull; };
    auto mixf = [&](float f) { mix(std::bit_cast<std::uint32_t>(f)); };
    for (auto& c : commands) {
        mix(static_cast<std::uint64_t>(c.kind));
        for (float f : {c.rect.x, c.rect.y, c.rect.w, c.rect.h, c.color.r, c.color.g, c.color.b, c.color.a})
            mixf(f);
        for (auto& line : c.lines)
            for (auto& run : line.runs) {
                mix(std::hash<std::string>{}(run.text));
                mixf(run.size);
            }
    }
    return h;
}

UiSnapshot take_ui_snapshot(engine::Engine& engine, std::optional<Point> pointer) {
    UiSnapshot s;
    auto& ui_system = engine.service<ui::UiSystem>();
    engine::GameObject* hovered = nullptr;
    if (pointer) {
        auto hit = ui_system.hit_test(pointer->x, pointer->y);
        if (hit.hit == ui::UiSystem::Hit::Button && hit.target->get_component<ui::Button>()->interactable)
            hovered = hit.target;
    }
    for (engine::GameObject* o : ui_system.draw_order()) {
        auto* rt = o->get_component<ui::RectTransform>();
        if (!rt) continue;
        const ui::Rect r = rt->rect;
        bool drew_face = false;
        if (auto* p = o->get_component<ui::Panel>(); p && p->enabled()) {
            quad(s, r, p->color);
            drew_face = true;
        }
        if (auto* img = o->get_component<ui::Image>(); img && img->enabled()) {
            ui::Rect shown = r;
            // A gauge fills from its left edge.
            if (img->filled) shown.w = r.w * img->fill_amount();
            quad(s, shown, sprite_color(img->sprite, img->color));
            drew_face = true;
        }
        if (auto* raw = o->get_component<ui::RawImage>(); raw && raw->enabled()) {
            picture(s, r, raw->texture, raw->color);
            drew_face = true;
        }
        auto* button = o->get_component<ui::Button>();
        if (button && button->enabled()) {
            if (!drew_face) quad(s, r, kDefaultButton);
            if (o == hovered) quad(s, r, kHighlight);
        }
        if (auto* t = o->get_component<ui::Text>(); t && t->enabled())
            text(s, r, t->color, t->text, t->font_size);
    }
    add_ads(engine, s);
    return s;
}

std::optional<std::string> ad_address_at(engine::Engine& engine, float x, float y) {
    auto* screen = engine.find_service<adnet::AdScreen>();
    if (!screen) return std::nullopt;
    if (screen->covered()) {
        // Its close button, once shown, is not part of the ad.
        if (screen->close_shown() && adnet::AdScreen::kCloseButton.contains(x, y)) return std::nullopt;
        return std::string(kTestAdAddress) +
               "?network=" + adnet::network_name(screen->full_screen().back().network);
    }
    auto banners = screen->banners();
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

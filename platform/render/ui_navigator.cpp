/*
 * Moves a focus over the UI's buttons without a mouse and clicks the one it is on. The list of
 * buttons is not kept between calls: it is rebuilt from the UI system's draw order, filtered by a
 * hit test at each button's centre, and sorted into reading order. The state that is kept is one
 * weak handle, which is checked against that fresh list before use, so a button since disabled or
 * covered counts as no focus.
 */
#include "platform/render/ui_navigator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/ui/ui_system.h"

namespace limo::render {

using engine::GameObject;

namespace {

// Starts at the object itself and climbs, so a button anywhere below a TouchControls object counts
// as one.
bool touch_control(const GameObject& o) {
    for (const GameObject* p = &o; p; p = p->parent())
        if (p->get_component<ui::TouchControls>()) return true;
    return false;
}

const ui::Rect* transform_rect(const GameObject& o) {
    auto* r = o.get_component<ui::RectTransform>();
    return r ? &r->rect : nullptr;
}

// Whether a click at the button's centre would reach it.
bool reachable(const ui::UiSystem& ui_system, GameObject& o) {
    const ui::Rect* r = transform_rect(o);
    return r && ui_system.hit_test(r->centre_x(), r->centre_y()).target == &o;
}

// The buttons the player could click now, in reading order (rows top to bottom, then left to right).
std::vector<GameObject*> focusable(engine::Engine& engine) {
    auto& ui_system = engine.service<ui::UiSystem>();
    std::vector<GameObject*> out;
    for (GameObject* o : ui_system.draw_order()) {
        auto* b = o->get_component<ui::Button>();
        // reachable() is false without a RectTransform, so whatever passes has a rectangle. The
        // sort below, move() and press() rely on this and dereference it unchecked.
        if (!b || !b->enabled() || !b->interactable || touch_control(*o) || !reachable(ui_system, *o))
            continue;
        out.push_back(o);
    }
    std::stable_sort(out.begin(), out.end(), [](GameObject* a, GameObject* b) {
        const ui::Rect &ra = *transform_rect(*a), &rb = *transform_rect(*b);
        // Buttons whose middles are within half a button's height share a row.
        if (std::abs(ra.centre_y() - rb.centre_y()) > std::min(ra.h, rb.h) / 2)
            return ra.centre_y() < rb.centre_y();
        return ra.centre_x() < rb.centre_x();
    });
    return out;
}

}  // namespace

bool UiNavigator::arrows_navigate(engine::Engine& engine) const {
    auto& ui_system = engine.service<ui::UiSystem>();
    for (GameObject* o : ui_system.draw_order())
        if (o->get_component<ui::Button>() && touch_control(*o) && reachable(ui_system, *o)) return false;
    return true;
}

const GameObject* UiNavigator::focused(engine::Engine& engine) const {
    GameObject* f = focus_.get();
    if (!f) return nullptr;
    auto all = focusable(engine);
    return std::find(all.begin(), all.end(), f) != all.end() ? f : nullptr;
}

void UiNavigator::tab(engine::Engine& engine, bool backwards) {
    auto all = focusable(engine);
    if (all.empty()) return focus_.reset();
    auto at = std::find(all.begin(), all.end(), focused(engine));
    // With no focus, the start is chosen so that one step lands on an end: -1 steps forward to 0,
    // and 0 steps back to -1, which wraps to the last button. Adding n handles C++'s negative
    // remainder: with 5 buttons, (-1 % 5 + 5) % 5 is 4.
    std::ptrdiff_t i = at == all.end() ? (backwards ? 0 : -1) : at - all.begin();
    const auto n = static_cast<std::ptrdiff_t>(all.size());
    i = ((i + (backwards ? -1 : 1)) % n + n) % n;
    focus_ = all[static_cast<std::size_t>(i)]->handle();
}

void UiNavigator::move(engine::Engine& engine, Direction d) {
    auto all = focusable(engine);
    const GameObject* from = focused(engine);
    if (all.empty()) return focus_.reset();
    if (!from) {
        focus_ = all.front()->handle();
        return;
    }
    const ui::Rect& a = *transform_rect(*from);
    GameObject* best = nullptr;
    float best_score = std::numeric_limits<float>::max();
    for (GameObject* o : all) {
        if (o == from) continue;
        const ui::Rect& b = *transform_rect(*o);
        float dx = b.centre_x() - a.centre_x(), dy = b.centre_y() - a.centre_y();
        // Along the way asked for, and how far off to the side (which counts double).
        float along = 0, aside = 0;
        switch (d) {
            case Direction::Up:
                along = -dy, aside = dx;
                break;
            case Direction::Down:
                along = dy, aside = dx;
                break;
            case Direction::Left:
                along = -dx, aside = dy;
                break;
            case Direction::Right:
                along = dx, aside = dy;
                break;
        }
        // Buttons level with the focus or behind it are no candidates; if none is left, the focus
        // stays put.
        if (along <= 1) continue;
        // The lower score wins: 100 along and 10 aside gives 120, which beats the nearer button 60
        // along and 40 aside at 140.
        float score = along + 2 * std::abs(aside);
        if (score < best_score) best_score = score, best = o;
    }
    if (best) focus_ = best->handle();
}

bool UiNavigator::press(engine::Engine& engine) {
    const GameObject* f = focused(engine);
    if (!f) return false;
    const ui::Rect& r = *transform_rect(*f);
    return engine.service<ui::UiSystem>().click(r.centre_x(), r.centre_y()).acted;
}

}  // namespace limo::render

/*
 * Works out what is on the reference screen and routes clicks to it. The queries share one
 * bottom-to-top list of active objects, rebuilt from the scenes on each call, so nothing is cached
 * between them. Hit testing and the searches walk that list backwards to let the top-most match
 * win. A click passes the observer, then the filters, then the hit test, and only then reaches an
 * object.
 */
#include "platform/ui/ui_system.h"

#include <fmt/format.h>
#include <algorithm>

#include "platform/engine/engine.h"

namespace limo::ui {

using engine::GameObject;

namespace {

// Parents go in before their children, so children draw over them. An inactive or dying object
// takes its whole subtree out.
void collect_active(GameObject& o, std::vector<GameObject*>& out) {
    if (!o.active_self() || o.destroy_pending()) return;
    out.push_back(&o);
    for (auto* c : o.children()) collect_active(*c, out);
}

// Asks only whether a receiver is present; click() checks that it is enabled before calling it.
bool takes_clicks(const GameObject& o) {
    for (std::size_t i = 0; i < o.component_count(); ++i)
        if (dynamic_cast<PointerClickHandler*>(&o.component(i))) return true;
    return false;
}

const Rect* rect_of(const GameObject& o) {
    auto* r = o.get_component<RectTransform>();
    return r ? &r->rect : nullptr;
}

}  // namespace

std::vector<GameObject*> UiSystem::draw_order() const {
    struct Root {
        int order;
        int scene_rank;
        std::size_t position;
        GameObject* object;
    };
    std::vector<Root> roots;
    auto& scenes = engine_.scenes();
    // The list index becomes the rank, so at equal sort order the persistent scene draws above the
    // active one, which may be null.
    engine::Scene* list[] = {scenes.active(), &scenes.persistent()};
    for (int rank = 0; rank < 2; ++rank) {
        if (!list[rank]) continue;
        std::size_t i = 0;
        for (const auto& owned : list[rank]->objects()) {
            GameObject* o = owned.get();
            ++i;
            auto* canvas = o->get_component<Canvas>();
            if (!canvas || !o->active_in_hierarchy() || o->destroy_pending()) continue;
            // A canvas inside another canvas draws as part of its parent.
            if (o->parent() && o->parent()->get_component_in_parent<Canvas>()) continue;
            roots.push_back({canvas->sort_order, rank, i, o});
        }
    }
    // Sort order decides first, then scene, then place in the scene: (order 0, active), (order 0,
    // persistent), (order 5, active) draw in that sequence.
    std::stable_sort(roots.begin(), roots.end(), [](const Root& a, const Root& b) {
        return std::tie(a.order, a.scene_rank, a.position) < std::tie(b.order, b.scene_rank, b.position);
    });
    std::vector<GameObject*> out;
    for (auto& r : roots) collect_active(*r.object, out);
    return out;
}

UiSystem::ClickResult UiSystem::hit_test(float x, float y) const {
    auto order = draw_order();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        GameObject* o = *it;
        const Rect* r = rect_of(*o);
        if (!r || !r->contains(x, y)) continue;
        // Interactable is not asked here: a greyed-out button still takes the hit and covers what
        // lies below. On an object that is both button and receiver, an enabled button wins.
        if (auto* b = o->get_component<Button>(); b && b->enabled()) return {Hit::Button, o, false};
        if (takes_clicks(*o)) return {Hit::Receiver, o, false};
        if (auto* p = o->get_component<Panel>(); p && p->enabled() && p->blocking)
            return {Hit::Blocked, o, false};
    }
    return {};
}

UiSystem::ClickResult UiSystem::click(float x, float y) {
    if (click_observer_) click_observer_(x, y);
    // The first filter to take the click ends the routing: the result has no target, yet counts as
    // acted.
    for (auto& filter : filters_)
        if (filter(x, y)) return {Hit::Blocked, nullptr, true};
    ClickResult result = hit_test(x, y);
    if (result.hit == Hit::Button) {
        result.acted = result.target->get_component<Button>()->click();
    } else if (result.hit == Hit::Receiver) {
        for (std::size_t i = 0; i < result.target->component_count(); ++i)
            if (auto* h = dynamic_cast<PointerClickHandler*>(&result.target->component(i))) {
                if (!result.target->component(i).is_active_and_enabled()) continue;
                h->on_pointer_click();
                result.acted = true;
                // One receiver per click, the first enabled one; the object is not read again
                // after its handler has run.
                break;
            }
    }
    return result;
}

// Prefers a clickable button even below a greyed-out one; failing that, returns the top-most
// greyed-out match, so callers can tell "not clickable yet" from "absent". Position is not
// considered: a panel may cover the button found, which is why the bot hit-tests its centre before
// clicking.
Button* UiSystem::find_button(const std::string& command, const std::string* argument) const {
    auto order = draw_order();
    Button* fallback = nullptr;
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        auto* b = (*it)->get_component<Button>();
        if (!b || !b->enabled()) continue;
        bool match = argument ? b->has_command(command, *argument) : b->has_command(command);
        if (!match) continue;
        if (b->interactable) return b;
        if (!fallback) fallback = b;
    }
    return fallback;
}

GameObject* UiSystem::find_receiver(const std::string& name) const {
    auto order = draw_order();
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        if ((*it)->name() == name && takes_clicks(**it)) return *it;
    return nullptr;
}

std::vector<std::string> UiSystem::describe() const {
    std::vector<std::string> lines;
    for (GameObject* o : draw_order()) {
        std::string what;
        if (auto* b = o->get_component<Button>()) {
            std::string cmds;
            for (auto& c : b->commands)
                cmds += c.argument.empty() ? fmt::format(" {}", c.name)
                                           : fmt::format(" {}({})", c.name, c.argument);
            // Each command brings its own leading space, giving for example "button
            // Scene(LevelSelection) clickable".
            what = fmt::format("button{} {}", cmds, b->interactable ? "clickable" : "not clickable");
        } else if (auto* p = o->get_component<Panel>()) {
            what = p->blocking ? "panel blocking" : "panel";
        } else if (auto* c = o->get_component<Canvas>()) {
            what = fmt::format("canvas {}", c->sort_order);
        }
        auto add = [&what](const std::string& part) {
            if (!what.empty()) what += ' ';
            what += part;
        };
        if (auto* t = o->get_component<Text>(); t && t->enabled()) add(fmt::format("text \"{}\"", t->text));
        if (auto* i = o->get_component<Image>(); i && i->filled)
            add(fmt::format("fill {:.2f}", i->fill_amount()));
        if (takes_clicks(*o) && !o->get_component<Button>()) add("receiver");
        // Objects with nothing to tell, such as an image that is no gauge, get no line.
        if (what.empty()) continue;
        lines.push_back(fmt::format("{} [{}]", o->path(), what));
    }
    return lines;
}

}  // namespace limo::ui

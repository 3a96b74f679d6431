/*
 * Flattens the registered canvases into one bottom-to-top list of active objects and answers the
 * look-ups from it. The list is cached in drawn(), so even a const look-up may rebuild it. Hit
 * testing and the searches walk it backwards to meet the top-most object first. A click passes the
 * observer, then the filters, and only then the hit test.
 */
#include "platform/ui/ui_system.h"

#include <fmt/format.h>
#include <algorithm>

#include "platform/engine/engine.h"

namespace limo::ui {

using engine::GameObject;

namespace {

// Adds a parent before its children, so the children draw over it and are hit first. An inactive
// or dying object cuts off its whole subtree.
void collect_active(GameObject& o, std::vector<GameObject*>& out) {
    if (!o.active_self() || o.destroy_pending()) return;
    out.push_back(&o);
    for (auto* c : o.children()) collect_active(*c, out);
}

bool takes_clicks(const GameObject& o) {
    for (std::size_t i = 0; i < o.component_count(); ++i)
        if (dynamic_cast<PointerClickHandler*>(&o.component(i))) return true;
    return false;
}

}  // namespace

void UiSystem::add_canvas(Canvas& canvas) {
    canvases_.push_back(&canvas);
}

void UiSystem::remove_canvas(Canvas& canvas) {
    std::erase(canvases_, &canvas);
}

// Returns the cache itself, which a later call may refill: do not hold the reference across code
// that can change the trees, such as a button's command.
const std::vector<UiSystem::Drawn>& UiSystem::drawn() const {
    auto& scenes = engine_.scenes();
    // The version is compared first, so after a hierarchy change the remembered canvases are not
    // dereferenced. Sort orders need their own check because sort_order is a plain member and
    // writing it notifies nobody.
    const bool same = drawn_version_ == engine_.hierarchy_version() && drawn_scene_ == scenes.active() &&
                      std::all_of(roots_.begin(), roots_.end(),
                                  [](const Root& r) { return r.canvas->sort_order == r.sort_order; });
    if (same) return drawn_;
    drawn_version_ = engine_.hierarchy_version();
    drawn_scene_ = scenes.active();

    struct Ranked {
        int order;
        int scene_rank;
        std::size_t position;
        Canvas* canvas;
    };
    std::vector<Ranked> ranked;
    for (Canvas* canvas : canvases_) {
        GameObject& o = canvas->object();
        // Canvases outside the active and the persistent scene get -1 and are left out.
        const int rank = &o.scene() == scenes.active() ? 0 : &o.scene() == &scenes.persistent() ? 1 : -1;
        if (rank < 0 || !o.active_in_hierarchy() || o.destroy_pending()) continue;
        // An object draws by its first canvas; a canvas inside another canvas draws as part of its parent.
        if (o.get_component<Canvas>() != canvas) continue;
        if (o.parent() && o.parent()->get_component_in_parent<Canvas>()) continue;
        ranked.push_back({canvas->sort_order, rank, engine::ScenePlace::of(o), canvas});
    }
    // With orders 0 and 1 in the active scene and 0 in the persistent one, the result is active 0,
    // persistent 0, active 1.
    std::sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
        return std::tie(a.order, a.scene_rank, a.position) < std::tie(b.order, b.scene_rank, b.position);
    });
    roots_.clear();
    std::vector<GameObject*> order;
    for (auto& r : ranked) {
        roots_.push_back({r.canvas, r.order});
        collect_active(r.canvas->object(), order);
    }
    drawn_.clear();
    for (GameObject* o : order)
        drawn_.push_back({o, o->get_component<Button>(), o->get_component<Panel>(),
                          o->get_component<RectTransform>(), takes_clicks(*o)});
    return drawn_;
}

std::vector<GameObject*> UiSystem::draw_order() const {
    std::vector<GameObject*> out;
    out.reserve(drawn().size());
    for (const Drawn& d : drawn()) out.push_back(d.object);
    return out;
}

UiSystem::ClickResult UiSystem::hit_test(float x, float y) const {
    const auto& order = drawn();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        if (!it->rect || !it->rect->rect.contains(x, y)) continue;
        // A button that is not interactable still takes the hit and shields what lies under it;
        // its click() then returns false.
        if (it->button && it->button->enabled()) return {Hit::Button, it->object, false};
        if (it->receiver) return {Hit::Receiver, it->object, false};
        if (it->panel && it->panel->enabled() && it->panel->blocking)
            return {Hit::Blocked, it->object, false};
    }
    return {};
}

UiSystem::ClickResult UiSystem::click(float x, float y) {
    if (click_observer_) click_observer_(x, y);
    // The first filter to return true ends the click; the null target tells this from a blocking
    // panel.
    for (auto& filter : filters_)
        if (filter(x, y)) return {Hit::Blocked, nullptr, true};
    ClickResult result = hit_test(x, y);
    if (result.hit == Hit::Button) {
        result.acted = result.target->get_component<Button>()->click();
    } else if (result.hit == Hit::Receiver) {
        // The first active and enabled handler gets the click, and the loop ends without reading
        // the target again. If there is none, the hit stays Receiver with acted false.
        for (std::size_t i = 0; i < result.target->component_count(); ++i)
            if (auto* h = dynamic_cast<PointerClickHandler*>(&result.target->component(i))) {
                if (!result.target->component(i).is_active_and_enabled()) continue;
                h->on_pointer_click();
                result.acted = true;
                break;
            }
    }
    return result;
}

// Falls back to the top-most match that is not interactable when no other exists, so callers must
// check interactable. A null argument matches the command with any argument.
Button* UiSystem::find_button(const std::string& command, const std::string* argument) const {
    const auto& order = drawn();
    Button* fallback = nullptr;
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        Button* b = it->button;
        if (!b || !b->enabled()) continue;
        bool match = argument ? b->has_command(command, *argument) : b->has_command(command);
        if (!match) continue;
        if (b->interactable) return b;
        if (!fallback) fallback = b;
    }
    return fallback;
}

GameObject* UiSystem::find_receiver(const std::string& name) const {
    const auto& order = drawn();
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        if (it->receiver && it->object->name() == name) return it->object;
    return nullptr;
}

// A clickable button with the command Scene, the argument Shop and the text Play gives its path
// and [button Scene(Shop) clickable text "Play"].
std::vector<std::string> UiSystem::describe() const {
    std::vector<std::string> lines;
    for (GameObject* o : draw_order()) {
        std::string what;
        if (auto* b = o->get_component<Button>()) {
            std::string cmds;
            for (auto& c : b->commands)
                cmds += c.argument.empty() ? fmt::format(" {}", c.name)
                                           : fmt::format(" {}({})", c.name, c.argument);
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
        if (what.empty()) continue;
        lines.push_back(fmt::format("{} [{}]", o->path(), what));
    }
    return lines;
}

}  // namespace limo::ui

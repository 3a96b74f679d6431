/*
 * Builds the scenes' UI pieces by stacking components on new objects. Everything except a canvas
 * goes through ui_object, which gives the child its rectangle first. Functions return either the
 * object, to hang children on, or the component a caller goes on to bind or change.
 */
#include "scenes/ui_kit.h"

#include "platform/engine/scene.h"
#include "platform/ui/elements.h"

namespace limo::scenes {

using engine::GameObject;

GameObject& ui_object(GameObject& parent, std::string name, ui::Rect rect) {
    auto& o = parent.create_child(std::move(name));
    o.add_component<ui::RectTransform>(rect);
    return o;
}

GameObject& panel(GameObject& parent, std::string name, ui::Rect rect, bool blocking) {
    auto& o = ui_object(parent, std::move(name), rect);
    o.add_component<ui::Panel>(blocking);
    return o;
}

ui::Text& text(GameObject& parent, std::string name, ui::Rect rect, std::string words, float size) {
    return ui_object(parent, std::move(name), rect).add_component<ui::Text>(std::move(words), size);
}

ui::Button& button(GameObject& parent, std::string name, ui::Rect rect, std::string label, std::string sprite,
                   float label_size) {
    // Picture, words and click handling share one object, so hiding it hides them together.
    auto& o = ui_object(parent, std::move(name), rect);
    o.add_component<ui::Image>(std::move(sprite));
    o.add_component<ui::Text>(std::move(label), label_size);
    return o.add_component<ui::Button>();
}

ui::Button& button(GameObject& parent, std::string name, ui::Rect rect, std::string label) {
    // Built before the label is moved away: "Retry" gives "btn_Retry". The extra argument then
    // selects the longer overload.
    std::string sprite = "btn_" + label;
    return button(parent, std::move(name), rect, std::move(label), std::move(sprite));
}

GameObject& canvas(engine::Scene& scene, std::string name, int order) {
    auto& o = scene.create(std::move(name));
    o.add_component<ui::Canvas>(order);
    return o;
}

}  // namespace limo::scenes

/*
 * Builds the scenes' UI pieces by stacking components on newly created objects. Panels, texts,
 * titles and buttons all start from ui_object, which gives them their rectangle, and then add what
 * they show or react to. A canvas is a root object of the scene and the pieces hang below it. The
 * functions hand back references, so callers can go on to set styles, add children and bind
 * clicks.
 */
#include "scenes/ui_kit.h"

#include <cctype>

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

ui::Text& title(GameObject& parent, std::string name, ui::Rect rect, std::string words, float size) {
    auto& t = text(parent, std::move(name), rect, std::move(words), size);
    t.style = ui::TextStyle::Title;
    return t;
}

GameObject& outcome_panel(GameObject& parent, std::string name, ui::Rect rect, bool blocking,
                          ui::Rect heading_rect, std::string heading) {
    auto& p = panel(parent, std::move(name), rect, blocking);
    title(p, "Title", heading_rect, std::move(heading));
    p.set_active(false);
    return p;
}

namespace {

// "RateUs" reads "Rate Us": a space before each capital that follows a small letter.
std::string spaced_words(const std::string& name) {
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        // The casts keep isupper and islower defined for bytes above 127. "TrackDay" splits into
        // "Track Day", while "HUDText" stays whole because its T follows a capital.
        bool capital = std::isupper(static_cast<unsigned char>(name[i]));
        if (i > 0 && capital && std::islower(static_cast<unsigned char>(name[i - 1]))) out += ' ';
        out += name[i];
    }
    return out;
}

}  // namespace

ui::Button& button(GameObject& parent, std::string name, ui::Rect rect, std::string label, std::string sprite,
                   float label_size) {
    // Compared before both strings are moved from. Equal strings mark a joined-up name; a label
    // that differs from the name is never split.
    const bool named_label = label == name;
    auto& o = ui_object(parent, std::move(name), rect);
    o.add_component<ui::Image>(std::move(sprite));
    auto& words = o.add_component<ui::Text>(std::move(label), label_size);
    auto& b = o.add_component<ui::Button>();
    // The label was moved into the text component, so it is read back from there.
    if (named_label) b.label = spaced_words(words.text);
    return b;
}

ui::Button& button(GameObject& parent, std::string name, ui::Rect rect, std::string label) {
    // Made before the call, since label is moved there and argument order is not fixed.
    std::string sprite = "btn_" + label;
    return button(parent, std::move(name), rect, std::move(label), std::move(sprite));
}

GameObject& canvas(engine::Scene& scene, std::string name, int order) {
    auto& o = scene.create(std::move(name));
    o.add_component<ui::Canvas>(order);
    return o;
}

}  // namespace limo::scenes

#pragma once

#include <string>

#include "platform/ui/types.h"

namespace limo::engine {
class GameObject;
class Scene;
}  // namespace limo::engine
namespace limo::ui {
class Button;
class Text;
}  // namespace limo::ui

namespace limo::scenes {

// Font size of the body text of the scenes' panels.
inline constexpr float kTextSize = 28;
// Font size of the words on buttons and of small captions.
inline constexpr float kLabelSize = 24;

// A child of `parent` laid out at `rect`: what every other piece here is made on.
engine::GameObject& ui_object(engine::GameObject& parent, std::string name, ui::Rect rect);
// A panel; a blocking one stops clicks from reaching what lies under it.
engine::GameObject& panel(engine::GameObject& parent, std::string name, ui::Rect rect, bool blocking);
ui::Text& text(engine::GameObject& parent, std::string name, ui::Rect rect, std::string words = {},
               float size = kTextSize);
// A panel's or a screen's heading.
ui::Text& title(engine::GameObject& parent, std::string name, ui::Rect rect, std::string words,
                float size = 44);
// An outcome panel of a level (complete, failed, time up, crashed): hidden, at `rect`, with its heading
// at `heading_rect`; the caller adds its buttons and its result after the heading, in that order.
engine::GameObject& outcome_panel(engine::GameObject& parent, std::string name, ui::Rect rect, bool blocking,
                                  ui::Rect heading_rect, std::string heading);
// A button showing `sprite` with `label` written on the button itself; a label that is a joined-up name
// ("RateUs") is written as words ("Rate Us").
ui::Button& button(engine::GameObject& parent, std::string name, ui::Rect rect, std::string label,
                   std::string sprite, float label_size = kLabelSize);
// A button whose sprite is named after its label: "btn_" + label.
ui::Button& button(engine::GameObject& parent, std::string name, ui::Rect rect, std::string label);
// A root object of `scene` holding a canvas; canvases of higher `order` are drawn above.
engine::GameObject& canvas(engine::Scene& scene, std::string name, int order);

}  // namespace limo::scenes

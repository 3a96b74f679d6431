/*
 * Ties canvases to the UiSystem over their lifetime and keeps each button's commands as one list
 * that click() runs in the order they were bound.
 */
#include "platform/ui/elements.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/ui/ui_system.h"

namespace limo::ui {

void Canvas::on_created() {
    engine().service<UiSystem>().add_canvas(*this);
}

void Canvas::on_destroyed() {
    // With no UiSystem to be found there is no list to leave, so the canvas just goes.
    if (auto* ui = engine().find_service<UiSystem>()) ui->remove_canvas(*this);
}

Button& Button::bind(std::string name, std::function<void()> action) {
    // The wrapper drops the argument, so both kinds of binding share one list and one way of being
    // called.
    commands.push_back({std::move(name), {}, [fn = std::move(action)](const std::string&) { fn(); }});
    return *this;
}

Button& Button::bind(std::string name, std::string argument, std::function<void(const std::string&)> action) {
    commands.push_back({std::move(name), std::move(argument), std::move(action)});
    return *this;
}

bool Button::has_command(const std::string& name) const {
    return std::any_of(commands.begin(), commands.end(), [&](const Command& c) { return c.name == name; });
}

bool Button::has_command(const std::string& name, const std::string& argument) const {
    return std::any_of(commands.begin(), commands.end(),
                       [&](const Command& c) { return c.name == name && c.argument == argument; });
}

bool Button::click() {
    // A refused click runs nothing, and UiSystem::click passes the false on as acted.
    if (!interactable || !is_active_and_enabled()) return false;
    // A command may load a scene or hide this button; copy so the list stays valid while it runs.
    auto bound = commands;
    for (auto& c : bound) c.action(c.argument);
    return true;
}

}  // namespace limo::ui

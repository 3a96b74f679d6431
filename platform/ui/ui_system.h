#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/elements.h"

namespace limo::engine {
class Engine;
class GameObject;
}  // namespace limo::engine

namespace limo::ui {

// The UI of the loaded scenes: draw order, hit testing and click routing on the reference screen.
class UiSystem {
  public:
    explicit UiSystem(engine::Engine& engine) : engine_(engine) {}

    enum class Hit { Nothing, Button, Receiver, Blocked };
    struct ClickResult {
        Hit hit = Hit::Nothing;
        engine::GameObject* target = nullptr;
        bool acted = false;  // a command ran or a receiver took the click
    };

    // Every active UI object in draw order (bottom first), canvases by sort order.
    std::vector<engine::GameObject*> draw_order() const;
    // What a click at (x, y) would reach: the top-most button, click receiver or blocking panel.
    ClickResult hit_test(float x, float y) const;
    // Delivers a click at (x, y): a clickable button runs its commands, a receiver takes it, a blocking
    // panel swallows it.
    ClickResult click(float x, float y);
    // Told of every click as it arrives, before any filter sees it (a recording of the run).
    void set_click_observer(std::function<void(float x, float y)> observer) {
        click_observer_ = std::move(observer);
    }

    // Something drawn over the whole UI (an interstitial, a video) can take clicks first: the filter
    // returns true when it took the click.
    void add_click_filter(std::function<bool(float x, float y)> filter) {
        filters_.push_back(std::move(filter));
    }

    // The top-most active button bound to `command` (and `argument`, when given), or null.
    Button* find_button(const std::string& command, const std::string* argument = nullptr) const;
    // The top-most active object named `name` that has a click receiver, or null.
    engine::GameObject* find_receiver(const std::string& name) const;

    // One line per active panel, text, image and button, by path, for the runner's `ui` command.
    std::vector<std::string> describe() const;

  private:
    engine::Engine& engine_;
    std::vector<std::function<bool(float, float)>> filters_;
    std::function<void(float, float)> click_observer_;
};

}  // namespace limo::ui

#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/elements.h"

namespace limo::engine {
class Engine;
class GameObject;
class Scene;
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

    // Canvases tell the UI they exist from their creation to their destruction.
    void add_canvas(Canvas& canvas);
    void remove_canvas(Canvas& canvas);

  private:
    // An object of the draw order with the components the look-ups ask for (a component, once created,
    // stays on its object until the object goes).
    struct Drawn {
        engine::GameObject* object;
        Button* button;
        Panel* panel;
        const RectTransform* rect;
        bool receiver;  // it has a pointer-click handler
    };
    // The draw order, made again only when the scenes' trees, the active scene or a root canvas's sort
    // order changed since it was last made.
    const std::vector<Drawn>& drawn() const;

    engine::Engine& engine_;
    std::vector<Canvas*> canvases_;  // in the order they were created
    struct Root {
        const Canvas* canvas;
        int sort_order;
    };
    mutable std::vector<Root> roots_;
    mutable std::vector<Drawn> drawn_;
    mutable std::uint64_t drawn_version_ = 0;
    mutable const engine::Scene* drawn_scene_ = nullptr;
    std::vector<std::function<bool(float, float)>> filters_;
    std::function<void(float, float)> click_observer_;
};

}  // namespace limo::ui

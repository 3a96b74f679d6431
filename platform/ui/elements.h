#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/ui/types.h"

namespace limo::ui {

// Where a UI object sits on the reference screen. Objects without one are not hit by clicks.
class RectTransform : public engine::Component {
  public:
    explicit RectTransform(Rect r = {}) : rect(r) {}
    Rect rect;
};

// Root of a UI tree. Canvases draw in ascending sort order; inside a canvas, later objects draw on top.
class Canvas : public engine::Component {
  public:
    explicit Canvas(int order = 0) : sort_order(order) {}
    int sort_order = 0;

    void on_created() override;
    void on_destroyed() override;
};

// A plain panel. A blocking panel stops clicks from reaching what lies under it.
class Panel : public engine::Component {
  public:
    explicit Panel(bool blocks = false, Color c = {0, 0, 0, 0.6f}) : blocking(blocks), color(c) {}
    bool blocking = false;
    Color color;
};

// A text element. The text is kept as given, rich-text tags (<size=N>) included.
class Text : public engine::Component {
  public:
    explicit Text(std::string t = {}, float size = 24) : text(std::move(t)), font_size(size) {}
    std::string text;
    float font_size = 24;
    Color color;
};

// An image with a sprite and a fill amount (0..1) for gauges.
class Image : public engine::Component {
  public:
    explicit Image(std::string s = {}, Color c = {}) : sprite(std::move(s)), color(c) {}
    std::string sprite;
    Color color;
    // Whether the fill amount crops the image (a gauge); a plain image ignores it.
    bool filled = false;

    float fill_amount() const { return fill_amount_; }
    void set_fill_amount(float amount) { fill_amount_ = std::clamp(amount, 0.0f, 1.0f); }

  private:
    float fill_amount_ = 1.0f;
};

// An image showing a texture (downloaded or generated pictures).
class RawImage : public engine::Component {
  public:
    std::string texture;
    Color color;
};

// A button: a clickable switch and the commands bound to it in the scene, run in order on a click.
class Button : public engine::Component {
  public:
    struct Command {
        std::string name;
        std::string argument;
        std::function<void(const std::string& argument)> action;
    };

    bool interactable = true;
    std::vector<Command> commands;

    // Binds a command (with the text argument the scene gives it) to this button.
    Button& bind(std::string name, std::function<void()> action);
    Button& bind(std::string name, std::string argument, std::function<void(const std::string&)> action);
    bool has_command(const std::string& name) const;
    bool has_command(const std::string& name, const std::string& argument) const;
    // Runs the bound commands when the button is interactable; returns whether it did.
    bool click();
};

// Marks the on-screen driving and walking buttons: a window hides them while a keyboard or a controller
// drives (they still take clicks, and show again on one), and keyboard focus passes them by.
class TouchControls : public engine::Component {};

// Implemented by components that take pointer clicks on their object themselves.
class PointerClickHandler {
  public:
    virtual ~PointerClickHandler() = default;
    virtual void on_pointer_click() = 0;
};

}  // namespace limo::ui

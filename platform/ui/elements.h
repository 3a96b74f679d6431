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

// What a text is, for the skin: a window draws by this, never by what the text says.
enum class TextStyle : unsigned char {
    Body,       // a panel's lines, a button's word
    Title,      // a panel's or a screen's heading
    CountDown,  // a clock counting down; drawn in the alarm colour, pulsing, while `alarm` is set
    Hint,       // a short prompt over the game ("Get in")
};

// A text element. The text is kept as given, rich-text tags (<size=N>) included.
class Text : public engine::Component {
  public:
    explicit Text(std::string t = {}, float size = 24, TextStyle s = TextStyle::Body)
        : text(std::move(t)), font_size(size), style(s) {}
    std::string text;
    float font_size = 24;
    Color color;
    TextStyle style = TextStyle::Body;
    // A count-down near its end (set by what counts down).
    bool alarm = false;
};

// What an image is, for the skin.
enum class ImageKind : unsigned char {
    Picture,     // a sprite shown as it is (a button's face, a fade)
    Background,  // a screen's backdrop, in the menus' background colour
    Gauge,       // a bar whose fill amount shows progress (the window writes its label beside one)
};

// An image with a sprite and a fill amount (0..1) for gauges.
class Image : public engine::Component {
  public:
    explicit Image(std::string s = {}, Color c = {}, ImageKind k = ImageKind::Picture)
        : sprite(std::move(s)), color(c), kind(k) {}
    std::string sprite;
    Color color;
    ImageKind kind = ImageKind::Picture;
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

// The pictures a skin draws on buttons.
enum class Icon : unsigned char {
    None,
    Pause,
    Resume,
    Left,
    Right,
    Brake,
    Accelerate,
    Walk,
    Phone,
    Lock,
    SoundOn,
    SoundOff,
    MusicOn,
    MusicOff,
    Home,
    Retry,
    Next,
};

// What a button does for the player, for the skin's colours.
enum class ButtonRole : unsigned char {
    Normal,
    Action,  // the way on: play, accept, next, go
    Back,    // back to where the player came from
    Close,   // closes what it sits on
};

// A button: a clickable switch and the commands bound to it in the scene, run in order on a click.
class Button : public engine::Component {
  public:
    ButtonRole role = ButtonRole::Normal;
    Icon icon = Icon::None;
    // The word the skin writes on the face in place of the object's text (empty: the text itself).
    std::string label;
    // A smaller second line under the word ("Track Day").
    std::string caption;

    struct Command {
        std::string name;
        std::string argument;
        std::function<void(const std::string& argument)> action;
    };

    bool interactable = true;
    std::vector<Command> commands;

    // Says what the button is for the skin; returns the button for chaining.
    Button& look(ButtonRole r, Icon i = Icon::None) {
        role = r;
        icon = i;
        return *this;
    }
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

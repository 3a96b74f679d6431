#pragma once

#include "platform/engine/handle.h"

namespace limo::engine {
class Engine;
class GameObject;
}  // namespace limo::engine

namespace limo::render {

// Walks the UI without a mouse: a focus that moves between the buttons the player could click now (those
// under no panel), by direction or in reading order, and presses the one it is on. The on-screen driving
// buttons are never focused, and while they can be reached the arrow keys drive instead of moving it.
class UiNavigator {
  public:
    enum class Direction { Up, Down, Left, Right };

    // Whether arrow keys and the D-pad move the focus now (no driving buttons can be reached).
    bool arrows_navigate(engine::Engine& engine) const;
    // Moves the focus to the nearest button that way; the first move focuses the first button.
    void move(engine::Engine& engine, Direction direction);
    // The next (or previous) button in reading order, wrapping around.
    void tab(engine::Engine& engine, bool backwards);
    // Clicks the focused button through the UI; false when nothing is focused.
    bool press(engine::Engine& engine);
    // The focused button, while it can still be clicked; else null.
    const engine::GameObject* focused(engine::Engine& engine) const;
    void clear() { focus_.reset(); }

  private:
    engine::Weak<engine::GameObject> focus_;
};

}  // namespace limo::render

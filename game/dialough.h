#pragma once

#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/routine.h"

namespace limo::ui {
class Text;
}

namespace limo::game {

// The dialogue bar: types one line, letter by letter, into the text element the caller has chosen.
class Dialough : public engine::Component {
  public:
    Dialough() = default;
    // A clone starts idle: the typing routine belongs to the original.
    Dialough(const Dialough& other)
        : engine::Component(other), TimePause(other.TimePause), DlgBar_Text(other.DlgBar_Text) {}

    // Seconds of game time between two letters; the default ends each wait on the next frame.
    float TimePause = 0.0001f;

  private:
    std::string Complete_Text;
    std::vector<char> CharText;

  public:
    // Where the line is typed; callers point it at their panel's text before each ShowDlgBar.
    ui::Text* DlgBar_Text = nullptr;

    // Clears the element and starts typing `text` into it; a line still being typed is dropped.
    void ShowDlgBar(const std::string& text);
    // The typing routine over the current fields (letters, typed text, pause and element read at each step).
    engine::Routine typeText();
    // True while a line is still being typed into `text`.
    bool typing_into(const ui::Text* text) const {
        return text != nullptr && DlgBar_Text == text && typing_ != 0 &&
               Complete_Text.size() < CharText.size();
    }

  private:
    engine::RoutineId typing_ = 0;
};

}  // namespace limo::game

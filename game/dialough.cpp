#include "game/dialough.h"

#include "platform/ui/elements.h"

namespace limo::game {

void Dialough::ShowDlgBar(const std::string& text) {
    CharText.assign(text.begin(), text.end());
    Complete_Text.clear();
    DlgBar_Text->text.clear();
    DlgBar_Text->set_enabled(true);
    // Two routines appending to one text would interleave their letters into garbled words, so the
    // line before this one stops typing here.
    if (typing_ != 0) stop_routine(typing_);
    typing_ = start_routine(typeText());
}

engine::Routine Dialough::typeText() {
    for (std::size_t i = 0;; ++i) {
        if (i > CharText.size()) co_return;
        if (i < CharText.size()) {
            Complete_Text += CharText[i];
            DlgBar_Text->text = Complete_Text;
        }
        co_await engine::wait_seconds(TimePause);
    }
}

}  // namespace limo::game

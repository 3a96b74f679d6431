/*
 * Once a frame this polls for F5 going down and flips the display's mode; the choice comes from
 * the display itself, so no flag kept here can drift from it.
 */
#include "frontend/full_screen_option.h"

#include "platform/engine/engine.h"
#include "platform/media/display.h"
#include "platform/media/keyboard.h"

namespace limo::frontend {

void FullScreenOption::on_frame() {
    if (!engine().service<media::Keyboard>().went_down(media::Key::F5)) return;
    auto& display = engine().service<media::Display>();
    if (display.full_screen()) {
        display.set_resolution(kWindowWidth, kWindowHeight, false);
    } else {
        media::Resolution screen = display.current_resolution();
        display.set_resolution(screen.width, screen.height, true);
    }
}

}  // namespace limo::frontend

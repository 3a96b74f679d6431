/*
 * Stores the requested size and mode, then hands them to the registered callback, if any.
 */
#include "platform/media/display.h"

namespace limo::media {

void Display::set_resolution(int width, int height, bool full_screen) {
    size_ = {width, height};
    full_screen_ = full_screen;
    if (apply_) apply_(size_, full_screen_);
}

}  // namespace limo::media

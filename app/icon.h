#pragma once

#include <string_view>

namespace limo::app {

// The window's icon: the bytes of tools/icons/make_app_icon.py's 64 x 64 PNG, compiled in.
std::string_view icon_png();

}  // namespace limo::app

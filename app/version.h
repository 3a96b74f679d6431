#pragma once

namespace limo::app {

// The game's version, from the project's build files.
const char* version();
// The git commit the game was built from ("unknown" outside a git checkout).
const char* commit();

}  // namespace limo::app

#pragma once

#include "platform/engine/component.h"

namespace limo::frontend {

// Process-wide switches: the menus' sound and music, and the stage flags of the checkpoint zone.
// They live for the run of the process only (never stored), so every run starts from these defaults.
// The game reads the stage flags from here, below it, as it reaches the loading screen.
class AppController : public engine::Component {
  public:
    static inline bool isSound = true;
    static inline bool isMusic = true;
    static inline bool isFilled = false;
    static inline bool isDroped = false;
    static inline bool isFilled1 = false;
    static inline bool isDroped1 = false;
    static inline bool isTriggerStart = false;
};

}  // namespace limo::frontend

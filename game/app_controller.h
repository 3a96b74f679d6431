#pragma once

#include "platform/engine/component.h"

namespace limo::game {

// Process-wide switches: the menus' sound and music, and the stage flags of the checkpoint zone.
// They live for the run of the process only (never stored), so every run starts from these defaults.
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

}  // namespace limo::game

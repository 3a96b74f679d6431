#pragma once

#include <string>

#include "platform/engine/component.h"

namespace limo::engine {
class GameObject;
}

namespace limo::frontend {

// The music and sound toggle buttons: each press flips one of the process-wide switches, swaps the
// button's picture and pauses or plays the audio source on this object. Nothing is stored.
class SoundManager : public engine::Component {
  public:
    std::string sprite;                  // the music button while music is off
    std::string sprite1;                 // the sound button while sound is off
    std::string temp;                    // the music button while music is on
    std::string temp1;                   // the sound button while sound is on
    engine::GameObject* btn = nullptr;   // the music toggle button (with an image)
    engine::GameObject* btn1 = nullptr;  // the sound toggle button (with an image)

    // Flips the music switch.
    void _Music();
    // Flips the sound switch.
    void _Sound();
};

}  // namespace limo::frontend

#pragma once

#include <functional>
#include <memory>

#include "platform/render/sound_cues.h"

namespace limo::engine {
class Engine;
}

namespace limo::render {

class AudioMixer;

// The window's sound: the mixer (when the window has sound), the game's audio sources passed on to it
// while the window lives, and the added sounds, which follow what the game publishes and how the driven
// car moves.
class WindowSounds {
  public:
    // `sound`: open the sound device; `sound_on`: the game's sound switch (the ringtone obeys it).
    WindowSounds(engine::Engine& engine, bool sound, std::function<bool()> sound_on);
    ~WindowSounds();
    WindowSounds(const WindowSounds&) = delete;
    WindowSounds& operator=(const WindowSounds&) = delete;

    // One frame of `dt` seconds; returns whether a crash sounded in it.
    bool update(const CueInput& in, float dt);
    void set_volumes(float master, float music, float effects);
    // Hears every added sound and every clip the game plays, besides the mixer (tests).
    void listen(EffectsOut* listener) { listener_ = listener; }

  private:
    class Link;
    engine::Engine& engine_;
    std::function<bool()> sound_on_;
    std::unique_ptr<AudioMixer> mixer_;
    Link* link_ = nullptr;  // installed in the engine's audio service, which owns it
    SoundCues cues_;
    const void* cue_scene_ = nullptr;
    int subscription_ = 0;
    EffectsOut* listener_ = nullptr;
};

}  // namespace limo::render

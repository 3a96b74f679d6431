#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/media/audio.h"
#include "platform/render/clip_synth.h"
#include "platform/render/sound_cues.h"

struct Mix_Chunk;

namespace limo::render {

// The synthesised clip each added sound plays (the desktop's mixer and the browser's Web Audio alike).
inline ClipKind cue_clip(Cue cue) {
    switch (cue) {
        case Cue::Crash:
            return ClipKind::Crash;
        case Cue::GaugeTick:
            return ClipKind::Tick;
        case Cue::GaugeFull:
            return ClipKind::Chime;
        case Cue::Door:
            return ClipKind::Door;
        case Cue::PickUp:
            return ClipKind::PickUp;
    }
    return ClipKind::Tick;
}

// Plays audio sources through SDL2_mixer (in the browser, through Web Audio) with the clips we synthesise
// at start. Opened once per window; when no audio device opens, sound stays off and nothing else changes.
class SdlAudioBackend final : public media::AudioBackend, public EffectsOut {
  public:
    // Opens the device and makes the clips; check `ok()`.
    SdlAudioBackend();
    ~SdlAudioBackend() override;

    bool ok() const { return open_; }
    void play(media::AudioSource& source) override;
    void pause(media::AudioSource& source) override;
    void stop(media::AudioSource& source) override;
    // Follows the sources' volume; once a frame.
    void update();
    // The added sounds (see SoundCues).
    void cue(Cue cue) override;
    void engine(bool running, float speed, float throttle) override;
    void squeal(float amount) override;
    // The player's volumes, each 0..1: everything, the music, the effects (every other sound).
    void set_volumes(float master, float music, float effects);
    // The game's sound switch: while it reads false the ringtone stays silent.
    void set_sound_switch(std::function<bool()> sound_on) { sound_on_ = std::move(sound_on); }
    // Number of sources that are sounding now.
    int playing() const;

  private:
    struct Voice {
        int channel = -1;
        ClipKind kind = ClipKind::Click;
        media::AudioSource* source = nullptr;
    };
    struct Hum;
    // The device and its voices where the sound is not SDL_mixer's (the browser's OpenAL).
    struct Device;
    Mix_Chunk* chunk(ClipKind kind) const;
    float volume_for(ClipKind kind) const;
    void set_channel_volume(int channel, float volume);

    bool open_ = false;
    std::map<ClipKind, std::vector<std::int16_t>> samples_;
    std::map<ClipKind, Mix_Chunk*> chunks_;
    std::map<media::AudioSource*, Voice> voices_;
    std::unique_ptr<Hum> hum_;
    std::unique_ptr<Device> device_;
    int engine_channel_ = -1;
    int squeal_channel_ = -1;
    float master_ = 1, music_ = 1, effects_ = 1;
    std::function<bool()> sound_on_;
};

}  // namespace limo::render

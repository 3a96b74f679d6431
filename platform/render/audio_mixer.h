#pragma once

#include <functional>
#include <map>
#include <memory>

#include "platform/media/audio.h"
#include "platform/render/clip_synth.h"
#include "platform/render/sound_cues.h"

namespace limo::render {

// The synthesised clip each added sound plays.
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

// A platform's sound device as a fixed set of numbered channels, each playing one of the synthesised clips:
// SDL_mixer's channels on the desktop, OpenAL's sources (Web Audio) in the browser.
class AudioChannels {
  public:
    virtual ~AudioChannels() = default;
    // Starts `kind` on a channel that is neither playing nor paused, at `gain` (0..1); returns the channel,
    // or -1 when every one is busy.
    virtual int start(ClipKind kind, bool loop, float gain) = 0;
    virtual void halt(int channel) = 0;
    virtual void pause(int channel) = 0;
    virtual void resume(int channel) = 0;
    virtual bool paused(int channel) const = 0;
    // Playing or paused.
    virtual bool sounding(int channel) const = 0;
    virtual void set_gain(int channel, float gain) = 0;
    // The rate a looping hum plays at (1: as made), changed continuously while it sounds.
    virtual void set_rate(int channel, float rate) = 0;
};

// The platform's channels with every clip made; null when no sound device opens (one line says why).
std::unique_ptr<AudioChannels> open_audio_channels();

// Plays the game's audio sources and the added sounds on a platform's channels: which source holds which
// channel, the player's volumes, the engine's hum and the tyres' squeal, the game's sound switch.
class AudioMixer final : public media::AudioBackend, public EffectsOut {
  public:
    explicit AudioMixer(std::unique_ptr<AudioChannels> channels);

    void play(media::AudioSource& source) override;
    void pause(media::AudioSource& source) override;
    void stop(media::AudioSource& source) override;
    // Follows the sources' volume and frees the channels of finished sounds; once a frame.
    void update();
    // The added sounds (see SoundCues).
    void cue(Cue cue) override;
    void engine(bool running, float speed, float throttle) override;
    void squeal(float amount) override;
    // The player's volumes, each 0..1: everything, the music, the effects (every other sound).
    void set_volumes(float master, float music, float effects);
    // The game's sound switch: while it reads false the ringtone stays silent.
    void set_sound_switch(std::function<bool()> sound_on) { sound_on_ = std::move(sound_on); }
    // Number of sources that are sounding now, not paused.
    int playing() const;

  private:
    struct Voice {
        int channel = -1;
        ClipKind kind = ClipKind::Click;
        media::AudioSource* source = nullptr;
    };
    float volume_for(ClipKind kind) const;
    bool ringtone_muted(ClipKind kind) const;
    // A channel just started for something else may still be listed for a game sound that finished
    // since the last update.
    void forget_channel(int channel);
    // Starts or stops a looping added sound held in `channel`.
    void hold_loop(int& channel, bool sounding, ClipKind kind);

    std::unique_ptr<AudioChannels> channels_;
    std::map<media::AudioSource*, Voice> voices_;
    int engine_channel_ = -1;
    int squeal_channel_ = -1;
    float master_ = 1, music_ = 1, effects_ = 1;
    std::function<bool()> sound_on_;
};

}  // namespace limo::render

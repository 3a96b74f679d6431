#pragma once

#include <memory>
#include <string>

#include "platform/engine/component.h"

namespace limo::engine {
class Engine;
}

namespace limo::media {

class AudioSource;

// Where sound goes. The default backend is silent (headless runs); a window installs a real one.
class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    virtual void play(AudioSource& source) = 0;
    virtual void pause(AudioSource& source) = 0;
    virtual void stop(AudioSource& source) = 0;
};

// The engine's audio service: holds the backend every audio source talks to.
class Audio {
  public:
    Audio();
    AudioBackend& backend() { return *backend_; }
    void set_backend(std::unique_ptr<AudioBackend> backend) { backend_ = std::move(backend); }

  private:
    std::unique_ptr<AudioBackend> backend_;
};

// An audio source: a clip that plays, pauses and stops. A clip with a length stops by itself after
// that many real seconds unless it loops; a clip of length 0 plays until stopped.
class AudioSource : public engine::Component {
  public:
    std::string clip;
    float clip_length = 0;
    bool loop = false;
    bool play_on_enable = false;
    float volume = 1;
    float pitch = 1;

    void play();
    void pause();
    void stop();
    bool is_playing() const { return playing_; }
    bool is_paused() const { return paused_; }
    // Seconds into the clip.
    float position() const { return position_; }

    void on_enabled() override;
    void on_frame() override;
    void on_disabled() override;

  private:
    bool playing_ = false;
    bool paused_ = false;
    float position_ = 0;
};

}  // namespace limo::media

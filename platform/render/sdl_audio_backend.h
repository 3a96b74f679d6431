#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/media/audio.h"
#include "platform/render/clip_synth.h"

struct Mix_Chunk;

namespace limo::render {

// Plays audio sources through SDL2_mixer with the clips we synthesise at start. Opened once per window;
// when no audio device opens, sound stays off and nothing else changes.
class SdlAudioBackend final : public media::AudioBackend {
  public:
    // Opens the device and makes the clips; check `ok()`.
    SdlAudioBackend();
    ~SdlAudioBackend() override;

    bool ok() const { return open_; }
    void play(media::AudioSource& source) override;
    void pause(media::AudioSource& source) override;
    void stop(media::AudioSource& source) override;
    // Follows the sources' volume and the hum's pitch (from the car's speed); once a frame.
    void update(float car_speed);
    // Number of sources that are sounding now.
    int playing() const;

  private:
    struct Voice {
        int channel = -1;
        ClipKind kind = ClipKind::Click;
        media::AudioSource* source = nullptr;
    };
    struct Hum;
    Mix_Chunk* chunk(ClipKind kind) const;

    bool open_ = false;
    std::map<ClipKind, std::vector<std::int16_t>> samples_;
    std::map<ClipKind, Mix_Chunk*> chunks_;
    std::map<media::AudioSource*, Voice> voices_;
    std::unique_ptr<Hum> hum_;
};

}  // namespace limo::render

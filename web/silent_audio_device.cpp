// The browser build has no SDL mixer: its audio device never opens, so the window's sounds find no mixer and
// the game plays silent in the browser (the sounds still reach the audio link, as on a desktop without a
// sound card).
#include "platform/render/sdl_audio_backend.h"

namespace limo::render {

struct SdlAudioBackend::Hum {};

SdlAudioBackend::SdlAudioBackend() = default;
SdlAudioBackend::~SdlAudioBackend() = default;

void SdlAudioBackend::play(media::AudioSource&) {}
void SdlAudioBackend::pause(media::AudioSource&) {}
void SdlAudioBackend::stop(media::AudioSource&) {}
void SdlAudioBackend::update() {}
void SdlAudioBackend::cue(Cue) {}
void SdlAudioBackend::engine(bool, float, float) {}
void SdlAudioBackend::squeal(float) {}
void SdlAudioBackend::set_volumes(float master, float music, float effects) {
    master_ = master;
    music_ = music;
    effects_ = effects;
}
int SdlAudioBackend::playing() const {
    return 0;
}

}  // namespace limo::render

/*
 * Keeps play, pause and stop state in the source itself and passes each change to the backend of
 * the engine's Audio service, which does nothing until another is installed. The position is
 * counted here from frame time, so clips end on time even with the silent backend.
 */
#include "platform/media/audio.h"

#include "platform/engine/engine.h"

namespace limo::media {

namespace {
class SilentBackend final : public AudioBackend {
  public:
    void play(AudioSource&) override {}
    void pause(AudioSource&) override {}
    void stop(AudioSource&) override {}
};
}  // namespace

Audio::Audio() : backend_(std::make_unique<SilentBackend>()) {}

void AudioSource::play() {
    // Only a paused source resumes where it was; calling this on one already playing restarts it
    // from 0.
    if (!paused_) position_ = 0;
    playing_ = true;
    paused_ = false;
    engine().service<Audio>().backend().play(*this);
}

void AudioSource::pause() {
    if (!playing_) return;
    playing_ = false;
    paused_ = true;
    engine().service<Audio>().backend().pause(*this);
}

void AudioSource::stop() {
    // Read before the flags are cleared, so the backend hears of a stop only if something was
    // playing or paused.
    bool was = playing_ || paused_;
    playing_ = false;
    paused_ = false;
    position_ = 0;
    if (was) engine().service<Audio>().backend().stop(*this);
}

void AudioSource::on_enabled() {
    if (play_on_enable) play();
}

void AudioSource::on_frame() {
    if (!playing_) return;
    // Sound runs in real time, whatever the time scale.
    position_ += static_cast<float>(engine().time().unscaled_delta);
    if (clip_length > 0 && position_ >= clip_length) {
        // Subtracting keeps the overshoot: a 2 s clip at 2.1 s goes on from 0.1 s.
        if (loop)
            position_ -= clip_length;
        else
            stop();
    }
}

void AudioSource::on_disabled() {
    stop();
}

}  // namespace limo::media

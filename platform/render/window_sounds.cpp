#include "platform/render/window_sounds.h"

#include "platform/engine/engine.h"
#include "platform/media/audio.h"
#include "platform/media/game_events.h"
#include "platform/render/audio_mixer.h"
#include "platform/render/clip_synth.h"

namespace limo::render {

// Sits in the engine's audio service and passes sources on to the mixer while the window lives; silent
// after it closes, so sources that outlive the window do not reach a closed device.
class WindowSounds::Link final : public media::AudioBackend {
  public:
    WindowSounds* owner = nullptr;
    void play(media::AudioSource& s) override {
        if (!owner) return;
        // The ringtone obeys the game's sound switch.
        if (owner->sound_on_ && clip_kind_for(s.clip) == ClipKind::Ringtone && !owner->sound_on_()) return;
        if (owner->mixer_) owner->mixer_->play(s);
        if (owner->listener_) owner->listener_->source_played(s.clip);
    }
    void pause(media::AudioSource& s) override {
        if (owner && owner->mixer_) owner->mixer_->pause(s);
    }
    void stop(media::AudioSource& s) override {
        if (owner && owner->mixer_) owner->mixer_->stop(s);
    }
};

namespace {

// Passes the added sounds on to the mixer and to whoever listens (tests).
class EffectsTee final : public EffectsOut {
  public:
    EffectsOut* a = nullptr;
    EffectsOut* b = nullptr;
    void cue(Cue c) override {
        for (auto* o : {a, b})
            if (o) o->cue(c);
    }
    void engine(bool running, float speed, float throttle) override {
        for (auto* o : {a, b})
            if (o) o->engine(running, speed, throttle);
    }
    void squeal(float amount) override {
        for (auto* o : {a, b})
            if (o) o->squeal(amount);
    }
};

}  // namespace

WindowSounds::WindowSounds(engine::Engine& engine, bool sound, std::function<bool()> sound_on)
    : engine_(engine), sound_on_(std::move(sound_on)) {
    if (sound) {
        if (auto channels = open_audio_channels()) {
            mixer_ = std::make_unique<AudioMixer>(std::move(channels));
            if (sound_on_) mixer_->set_sound_switch(sound_on_);
        }
    }
    // The link is there even without sound, so what the game plays can still be listened to.
    auto link = std::make_unique<Link>();
    link->owner = this;
    link_ = link.get();
    engine.service<media::Audio>().set_backend(std::move(link));
    subscription_ =
        engine.service<media::GameEvents>().subscribe([this](media::GameEvent e) { cues_.hear(e); });
}

WindowSounds::~WindowSounds() {
    engine_.service<media::GameEvents>().unsubscribe(subscription_);
    link_->owner = nullptr;
}

bool WindowSounds::update(const CueInput& in, float dt) {
    if (engine_.scenes().active() != cue_scene_) {
        cues_.reset();
        cue_scene_ = engine_.scenes().active();
    }
    EffectsTee out;
    out.a = mixer_.get();
    out.b = listener_;
    const double crashes_before = cues_.since_crash();
    cues_.update(in, dt, out);
    if (mixer_) mixer_->update();
    return cues_.since_crash() < crashes_before;
}

void WindowSounds::set_volumes(float master, float music, float effects) {
    if (mixer_) mixer_->set_volumes(master, music, effects);
}

}  // namespace limo::render

/*
 * Shares numbered channels between audio sources, one-shot cues and two held loops. Sources are
 * tracked in a map with their channel, while cues are started and left to finish. A new sound may
 * get a channel the map still lists for a finished one, so each successful start drops such an
 * entry. The per-frame update removes finished voices and applies volume changes to the rest.
 */
#include "platform/render/audio_mixer.h"

#include <algorithm>

namespace limo::render {

AudioMixer::AudioMixer(std::unique_ptr<AudioChannels> channels) : channels_(std::move(channels)) {}

float AudioMixer::volume_for(ClipKind kind) const {
    return master_ * (kind == ClipKind::MenuMusic ? music_ : effects_);
}

bool AudioMixer::ringtone_muted(ClipKind kind) const {
    return kind == ClipKind::Ringtone && sound_on_ && !sound_on_();
}

void AudioMixer::forget_channel(int channel) {
    std::erase_if(voices_, [&](const auto& entry) { return entry.second.channel == channel; });
}

void AudioMixer::set_volumes(float master, float music, float effects) {
    master_ = std::clamp(master, 0.0f, 1.0f);
    music_ = std::clamp(music, 0.0f, 1.0f);
    effects_ = std::clamp(effects, 0.0f, 1.0f);
}

void AudioMixer::play(media::AudioSource& source) {
    auto kind = clip_kind_for(source.clip);
    if (!kind) return;  // a clip we have no sound for plays silently
    if (ringtone_muted(*kind)) return;
    // Only a paused voice of the same kind is resumed; a source that is still playing, or has been
    // given another kind of clip, starts afresh.
    if (auto it = voices_.find(&source);
        it != voices_.end() && it->second.kind == *kind && channels_->paused(it->second.channel)) {
        channels_->resume(it->second.channel);
        return;
    }
    // Halting first frees the source's own channel, so the start below can reuse it even when the
    // others are busy.
    stop(source);
    const bool loops = source.loop || *kind == ClipKind::EngineHum;
    const int channel = channels_->start(*kind, loops, source.volume * volume_for(*kind));
    if (channel < 0) return;
    forget_channel(channel);
    voices_[&source] = {channel, *kind, &source};
}

void AudioMixer::pause(media::AudioSource& source) {
    if (auto it = voices_.find(&source); it != voices_.end()) channels_->pause(it->second.channel);
}

void AudioMixer::stop(media::AudioSource& source) {
    auto it = voices_.find(&source);
    if (it == voices_.end()) return;
    channels_->halt(it->second.channel);
    voices_.erase(it);
}

void AudioMixer::update() {
    for (auto it = voices_.begin(); it != voices_.end();) {
        Voice& v = it->second;
        // A one-shot that has finished frees its channel for the next sound; the ringtone stops when the
        // sound switch goes off.
        const bool muted = ringtone_muted(v.kind);
        if (muted) channels_->halt(v.channel);
        // Paused counts as sounding, so a paused voice keeps its entry and can be resumed.
        if (muted || !channels_->sounding(v.channel)) {
            it = voices_.erase(it);
            continue;
        }
        channels_->set_gain(v.channel, v.source->volume * volume_for(v.kind));
        ++it;
    }
}

void AudioMixer::cue(Cue cue) {
    const ClipKind kind = cue_clip(cue);
    // The gain is fixed at the start: update does not follow cues, so a later volume change leaves
    // this sound as it is.
    const int channel = channels_->start(kind, false, 0.8f * volume_for(kind));
    if (channel >= 0) forget_channel(channel);
}

void AudioMixer::hold_loop(int& channel, bool sounding, ClipKind kind) {
    if (!sounding) {
        if (channel >= 0) channels_->halt(channel);
        channel = -1;
        return;
    }
    if (channel >= 0) return;
    // Starts silent because the caller sets the gain right after. If no channel is free this stays
    // -1, and the next call tries again.
    channel = channels_->start(kind, true, 0);
    if (channel >= 0) forget_channel(channel);
}

void AudioMixer::engine(bool running, float speed, float throttle) {
    hold_loop(engine_channel_, running, ClipKind::EngineHum);
    if (engine_channel_ < 0) return;
    channels_->set_rate(engine_channel_, engine_pitch(speed) + 0.15f * throttle);
    // With master and effects at 1, the hum's gain runs from 0.3 at zero throttle to 0.65 at
    // throttle 1.
    channels_->set_gain(engine_channel_, (0.3f + 0.35f * throttle) * volume_for(ClipKind::EngineHum));
}

void AudioMixer::squeal(float amount) {
    hold_loop(squeal_channel_, amount > 0.01f, ClipKind::Squeal);
    if (squeal_channel_ < 0) return;
    channels_->set_gain(squeal_channel_, 0.6f * amount * volume_for(ClipKind::Squeal));
}

int AudioMixer::playing() const {
    int n = 0;
    for (auto& [source, v] : voices_)
        if (channels_->sounding(v.channel) && !channels_->paused(v.channel)) ++n;
    return n;
}

}  // namespace limo::render

// The window's sound in the browser: the same synthesised clips as on the desktop, played through Web
// Audio by Emscripten's OpenAL. A voice is one of a fixed set of OpenAL sources, its number the channel the
// desktop's mixer would give it. The browser keeps the sound asleep until the player first touches the
// page or presses a key (window_glue.js wakes it); until then the sounds play silently.
#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "platform/render/sdl_audio_backend.h"

namespace limo::render {

struct SdlAudioBackend::Hum {};

struct SdlAudioBackend::Device {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    std::map<ClipKind, ALuint> buffers;
    std::array<ALuint, 16> sources{};
    float hum_pitch = 0;  // the rate the hum plays at, set again only when it changes

    ALint state(int channel) const {
        ALint s = AL_STOPPED;
        alGetSourcei(sources[static_cast<std::size_t>(channel)], AL_SOURCE_STATE, &s);
        return s;
    }
    bool sounding(int channel) const {
        const ALint s = state(channel);
        return s == AL_PLAYING || s == AL_PAUSED;
    }
    ALuint source(int channel) const { return sources[static_cast<std::size_t>(channel)]; }
    // Starts `kind` on a free source; -1 when every one is busy. The sources of the hum and the squeal
    // stay theirs while they sound.
    int start(ClipKind kind, bool loop, float gain, int hum, int squeal) {
        for (int channel = 0; channel < static_cast<int>(sources.size()); ++channel) {
            if (channel == hum || channel == squeal || sounding(channel)) continue;
            const ALuint s = source(channel);
            alSourcei(s, AL_BUFFER, static_cast<ALint>(buffers.at(kind)));
            alSourcei(s, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
            alSourcef(s, AL_PITCH, 1);
            alSourcef(s, AL_GAIN, std::clamp(gain, 0.0f, 1.0f));
            alSourcePlay(s);
            return channel;
        }
        return -1;
    }
    void halt(int channel) {
        if (channel >= 0) alSourceStop(source(channel));
    }
};

SdlAudioBackend::SdlAudioBackend() : hum_(std::make_unique<Hum>()), device_(std::make_unique<Device>()) {
    Device& d = *device_;
    d.device = alcOpenDevice(nullptr);
    d.context = d.device ? alcCreateContext(d.device, nullptr) : nullptr;
    if (!d.context || !alcMakeContextCurrent(d.context)) {
        std::fprintf(stderr, "limo: no sound (this browser gives no Web Audio)\n");
        return;
    }
    open_ = true;
    alGenSources(static_cast<ALsizei>(d.sources.size()), d.sources.data());
    for (ClipKind kind : kAllClips) {
        const auto mono = synthesise(kind);
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        alBufferData(buffer, AL_FORMAT_MONO16, mono.data(),
                     static_cast<ALsizei>(mono.size() * sizeof(std::int16_t)), kSampleRate);
        d.buffers[kind] = buffer;
    }
}

SdlAudioBackend::~SdlAudioBackend() {
    Device& d = *device_;
    if (open_) {
        for (ALuint s : d.sources) alSourceStop(s);
        alDeleteSources(static_cast<ALsizei>(d.sources.size()), d.sources.data());
        for (auto& [kind, buffer] : d.buffers) alDeleteBuffers(1, &buffer);
        alcMakeContextCurrent(nullptr);
    }
    if (d.context) alcDestroyContext(d.context);
    if (d.device) alcCloseDevice(d.device);
}

Mix_Chunk* SdlAudioBackend::chunk(ClipKind) const {
    return nullptr;
}

float SdlAudioBackend::volume_for(ClipKind kind) const {
    return master_ * (kind == ClipKind::MenuMusic ? music_ : effects_);
}

void SdlAudioBackend::set_channel_volume(int channel, float volume) {
    if (channel >= 0) alSourcef(device_->source(channel), AL_GAIN, std::clamp(volume, 0.0f, 1.0f));
}

void SdlAudioBackend::set_volumes(float master, float music, float effects) {
    master_ = std::clamp(master, 0.0f, 1.0f);
    music_ = std::clamp(music, 0.0f, 1.0f);
    effects_ = std::clamp(effects, 0.0f, 1.0f);
}

void SdlAudioBackend::play(media::AudioSource& source) {
    if (!open_) return;
    auto kind = clip_kind_for(source.clip);
    if (!kind) return;  // a clip we have no sound for plays silently
    if (*kind == ClipKind::Ringtone && sound_on_ && !sound_on_()) return;
    Device& d = *device_;
    if (auto it = voices_.find(&source);
        it != voices_.end() && it->second.kind == *kind && d.state(it->second.channel) == AL_PAUSED) {
        alSourcePlay(d.source(it->second.channel));
        return;
    }
    stop(source);
    const bool loops = source.loop || *kind == ClipKind::EngineHum;
    const int channel =
        d.start(*kind, loops, source.volume * volume_for(*kind), engine_channel_, squeal_channel_);
    if (channel < 0) return;
    // The source may still be listed for a one-shot that finished since the last update.
    std::erase_if(voices_, [&](const auto& entry) { return entry.second.channel == channel; });
    voices_[&source] = {channel, *kind, &source};
}

void SdlAudioBackend::pause(media::AudioSource& source) {
    if (auto it = voices_.find(&source); it != voices_.end() && open_)
        alSourcePause(device_->source(it->second.channel));
}

void SdlAudioBackend::stop(media::AudioSource& source) {
    auto it = voices_.find(&source);
    if (it == voices_.end()) return;
    if (open_) device_->halt(it->second.channel);
    voices_.erase(it);
}

void SdlAudioBackend::update() {
    if (!open_) return;
    for (auto it = voices_.begin(); it != voices_.end();) {
        Voice& v = it->second;
        // A one-shot that has finished frees its source; the ringtone stops when the sound switch goes off.
        const bool muted = v.kind == ClipKind::Ringtone && sound_on_ && !sound_on_();
        if (muted) device_->halt(v.channel);
        if (muted || !device_->sounding(v.channel)) {
            it = voices_.erase(it);
            continue;
        }
        set_channel_volume(v.channel, v.source->volume * volume_for(v.kind));
        ++it;
    }
}

void SdlAudioBackend::cue(Cue cue) {
    if (!open_) return;
    const ClipKind kind = cue_clip(cue);
    const int channel =
        device_->start(kind, false, 0.8f * volume_for(kind), engine_channel_, squeal_channel_);
    // A source a finished game sound held may be taken again here.
    std::erase_if(voices_, [&](const auto& entry) { return entry.second.channel == channel; });
}

void SdlAudioBackend::engine(bool running, float speed, float throttle) {
    if (!open_) return;
    Device& d = *device_;
    if (!running) {
        d.halt(engine_channel_);
        engine_channel_ = -1;
        return;
    }
    if (engine_channel_ < 0) {
        engine_channel_ = d.start(ClipKind::EngineHum, true, 0, -1, squeal_channel_);
        if (engine_channel_ < 0) return;
        d.hum_pitch = 1;
        std::erase_if(voices_, [&](const auto& entry) { return entry.second.channel == engine_channel_; });
    }
    // The hum's pitch follows the car continuously (the desktop resamples it; here the source's rate does).
    const float pitch = engine_pitch(speed) + 0.15f * throttle;
    if (std::abs(pitch - d.hum_pitch) > 0.01f) {
        alSourcef(d.source(engine_channel_), AL_PITCH, pitch);
        d.hum_pitch = pitch;
    }
    set_channel_volume(engine_channel_, (0.3f + 0.35f * throttle) * volume_for(ClipKind::EngineHum));
}

void SdlAudioBackend::squeal(float amount) {
    if (!open_) return;
    Device& d = *device_;
    if (amount <= 0.01f) {
        d.halt(squeal_channel_);
        squeal_channel_ = -1;
        return;
    }
    if (squeal_channel_ < 0) {
        squeal_channel_ = d.start(ClipKind::Squeal, true, 0, engine_channel_, -1);
        if (squeal_channel_ < 0) return;
        std::erase_if(voices_, [&](const auto& entry) { return entry.second.channel == squeal_channel_; });
    }
    set_channel_volume(squeal_channel_, 0.6f * amount * volume_for(ClipKind::Squeal));
}

int SdlAudioBackend::playing() const {
    int n = 0;
    for (auto& [source, v] : voices_)
        if (open_ && device_->state(v.channel) == AL_PLAYING) ++n;
    return n;
}

}  // namespace limo::render

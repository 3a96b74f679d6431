/*
 * Turns clips synthesised at start into sound on SDL_mixer channels, both for the game's audio
 * sources and for the added cues, engine hum and tyre squeal. Sources are tracked in a map from
 * source to channel, which `update` walks once a frame to drop finished voices and refresh
 * volumes; the hum and the squeal keep a channel of their own outside it. Channels are reused, so
 * whatever takes one first erases a stale map entry for it. The audio thread meets the game only
 * in the hum, through an atomic rate. When the device did not open, playback calls do nothing.
 */
#include "platform/render/sdl_audio_backend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cstdio>

#include "platform/engine/component.h"

namespace limo::render {

// The hum's pitch changes continuously, which SDL_mixer cannot do to a chunk: its channel gets an effect
// that resamples the looping hum at the wanted rate. The effect runs on the audio thread.
struct SdlAudioBackend::Hum {
    // Written by `engine` on the game's side and read by the audio thread. It stands alone, with
    // no other data published through it, so relaxed ordering is enough.
    std::atomic<float> rate{1};
    const std::vector<std::int16_t>* samples = nullptr;
    // Read position in `samples`, kept from one callback to the next so the hum runs on without a
    // jump at buffer borders.
    double phase = 0;

    static void effect(int /*channel*/, void* stream, int length, void* user) {
        auto* hum = static_cast<Hum*>(user);
        auto* out = static_cast<std::int16_t*>(stream);
        const auto& in = *hum->samples;
        // `length` is in bytes and a stereo frame takes 4 of them, so a 4096-byte buffer holds
        // 1024 frames.
        const int frames = length / static_cast<int>(2 * sizeof(std::int16_t));
        const double n = static_cast<double>(in.size());
        float rate = hum->rate.load(std::memory_order_relaxed);
        for (int i = 0; i < frames; ++i) {
            std::int16_t s = in[static_cast<std::size_t>(hum->phase)];
            out[2 * i] = out[2 * i + 1] = s;
            // Wrapping keeps the position below `n`, so the index stays in range, and subtracting
            // keeps the fraction: with n = 10, phase 9.5 and rate 1.25 give 10.75, which becomes
            // 0.75.
            hum->phase += rate;
            while (hum->phase >= n) hum->phase -= n;
        }
    }
};

// SDL_mixer keeps the device and the voices itself.
struct SdlAudioBackend::Device {};

SdlAudioBackend::SdlAudioBackend() : hum_(std::make_unique<Hum>()) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(kSampleRate, AUDIO_S16SYS, 2, 1024) != 0) {
        std::fprintf(stderr, "limo: no sound (%s)\n", SDL_GetError());
        return;
    }
    open_ = true;
    // With all 16 channels busy, Mix_PlayChannel returns -1 and the new sound is dropped.
    Mix_AllocateChannels(16);
    for (ClipKind kind : kAllClips) {
        // The device is stereo: write each mono sample to both sides.
        auto mono = synthesise(kind);
        auto& stereo = samples_[kind];
        stereo.resize(mono.size() * 2);
        for (std::size_t i = 0; i < mono.size(); ++i) stereo[2 * i] = stereo[2 * i + 1] = mono[i];
        // The chunk points into `stereo` without copying it, so the vectors in `samples_` must not
        // be resized or freed while a chunk can play.
        chunks_[kind] = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(stereo.data()),
                                          static_cast<Uint32>(stereo.size() * sizeof(std::int16_t)));
    }
    // A std::map does not move its elements, so this pointer holds for as long as the entry
    // exists.
    hum_->samples = &samples_[ClipKind::EngineHum];
}

SdlAudioBackend::~SdlAudioBackend() {
    if (!open_) return;
    // Playback ends and the device closes before the members go, because the audio thread reads
    // `samples_` and `hum_`.
    Mix_HaltChannel(-1);
    Mix_UnregisterAllEffects(MIX_CHANNEL_POST);
    for (auto& [kind, c] : chunks_) Mix_FreeChunk(c);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudioBackend::chunk(ClipKind kind) const {
    auto it = chunks_.find(kind);
    return it == chunks_.end() ? nullptr : it->second;
}

// Only the menu music follows the music volume; the ringtone and the hum count as effects.
float SdlAudioBackend::volume_for(ClipKind kind) const {
    return master_ * (kind == ClipKind::MenuMusic ? music_ : effects_);
}

// The cast rounds down: 0.5 gives 64 of 128, and anything under 1/128 is silent.
void SdlAudioBackend::set_channel_volume(int channel, float volume) {
    Mix_Volume(channel, static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

// Stores the volumes only. Voices take them at the next `update`, the hum and squeal at their next
// call, and a cue already sounding keeps its own.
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
    // Resumes only if the paused channel still holds this source's clip; a source whose clip
    // changed while paused starts afresh.
    if (auto it = voices_.find(&source); it != voices_.end() && it->second.channel >= 0 &&
                                         Mix_Paused(it->second.channel) &&
                                         Mix_GetChunk(it->second.channel) == chunk(*kind)) {
        Mix_Resume(it->second.channel);
        return;
    }
    // A source holds one voice at most, so playing it again restarts it.
    stop(source);
    bool loops = source.loop || *kind == ClipKind::EngineHum;
    int channel = Mix_PlayChannel(-1, chunk(*kind), loops ? -1 : 0);
    if (channel < 0) return;
    set_channel_volume(channel, source.volume * volume_for(*kind));
    if (*kind == ClipKind::EngineHum) Mix_RegisterEffect(channel, &Hum::effect, nullptr, hum_.get());
    // The channel may still be listed for a one-shot that finished since the last update.
    std::erase_if(voices_, [&](const auto& entry) { return entry.second.channel == channel; });
    // `update` reads the volume through this pointer, so a source must be stopped before it is
    // destroyed while it has a voice.
    voices_[&source] = {channel, *kind, &source};
}

// The voice stays listed while paused, which lets `play` pick it up where it left off.
void SdlAudioBackend::pause(media::AudioSource& source) {
    if (auto it = voices_.find(&source); it != voices_.end() && it->second.channel >= 0)
        Mix_Pause(it->second.channel);
}

void SdlAudioBackend::stop(media::AudioSource& source) {
    auto it = voices_.find(&source);
    if (it == voices_.end()) return;
    if (open_ && it->second.channel >= 0) {
        Mix_UnregisterAllEffects(it->second.channel);
        Mix_HaltChannel(it->second.channel);
    }
    voices_.erase(it);
}

void SdlAudioBackend::update() {
    if (!open_) return;
    for (auto it = voices_.begin(); it != voices_.end();) {
        Voice& v = it->second;
        // A one-shot that has finished frees its channel for the next sound; the ringtone stops when the
        // sound switch goes off.
        const bool muted = v.kind == ClipKind::Ringtone && sound_on_ && !sound_on_();
        if (muted) Mix_HaltChannel(v.channel);
        if (muted || (!Mix_Playing(v.channel) && !Mix_Paused(v.channel))) {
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
    int channel = Mix_PlayChannel(-1, chunk(kind), 0);
    if (channel < 0) return;
    // A channel a finished game sound held may be taken again here.
    std::erase_if(voices_, [&](const auto& entry) { return entry.second.channel == channel; });
    set_channel_volume(channel, 0.8f * volume_for(kind));
}

void SdlAudioBackend::engine(bool running, float speed, float throttle) {
    if (!open_) return;
    if (!running) {
        if (engine_channel_ >= 0) {
            Mix_UnregisterAllEffects(engine_channel_);
            Mix_HaltChannel(engine_channel_);
        }
        engine_channel_ = -1;
        return;
    }
    // Stored before the channel starts, so the first resampled buffer already has the right rate.
    hum_->rate.store(engine_pitch(speed) + 0.15f * throttle, std::memory_order_relaxed);
    if (engine_channel_ < 0) {
        engine_channel_ = Mix_PlayChannel(-1, chunk(ClipKind::EngineHum), -1);
        if (engine_channel_ < 0) return;
        // Left in, an old entry would let `update` set the hum's volume from a finished source,
        // and `stop` on that source would silence the car.
        std::erase_if(voices_, [&](const auto& entry) { return entry.second.channel == engine_channel_; });
        Mix_RegisterEffect(engine_channel_, &Hum::effect, nullptr, hum_.get());
    }
    // From 0.3 at no throttle to 0.65 at full, before the player's volumes.
    set_channel_volume(engine_channel_, (0.3f + 0.35f * throttle) * volume_for(ClipKind::EngineHum));
}

void SdlAudioBackend::squeal(float amount) {
    if (!open_) return;
    // Amounts up to 0.01 count as silence and give the channel back.
    if (amount <= 0.01f) {
        if (squeal_channel_ >= 0) Mix_HaltChannel(squeal_channel_);
        squeal_channel_ = -1;
        return;
    }
    if (squeal_channel_ < 0) {
        squeal_channel_ = Mix_PlayChannel(-1, chunk(ClipKind::Squeal), -1);
        if (squeal_channel_ < 0) return;
        std::erase_if(voices_, [&](const auto& entry) { return entry.second.channel == squeal_channel_; });
    }
    set_channel_volume(squeal_channel_, 0.6f * amount * volume_for(ClipKind::Squeal));
}

// Counts sources only, not cues, hum or squeal. Mix_Playing is also true for a paused channel,
// hence the second test.
int SdlAudioBackend::playing() const {
    int n = 0;
    for (auto& [source, v] : voices_)
        if (Mix_Playing(v.channel) && !Mix_Paused(v.channel)) ++n;
    return n;
}

}  // namespace limo::render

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
    std::atomic<float> rate{1};
    const std::vector<std::int16_t>* samples = nullptr;
    double phase = 0;

    static void effect(int /*channel*/, void* stream, int length, void* user) {
        auto* hum = static_cast<Hum*>(user);
        auto* out = static_cast<std::int16_t*>(stream);
        const auto& in = *hum->samples;
        const int frames = length / static_cast<int>(2 * sizeof(std::int16_t));
        const double n = static_cast<double>(in.size());
        float rate = hum->rate.load(std::memory_order_relaxed);
        for (int i = 0; i < frames; ++i) {
            std::int16_t s = in[static_cast<std::size_t>(hum->phase)];
            out[2 * i] = out[2 * i + 1] = s;
            hum->phase += rate;
            while (hum->phase >= n) hum->phase -= n;
        }
    }
};

SdlAudioBackend::SdlAudioBackend() : hum_(std::make_unique<Hum>()) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(kSampleRate, AUDIO_S16SYS, 2, 1024) != 0) {
        std::fprintf(stderr, "limo: no sound (%s)\n", SDL_GetError());
        return;
    }
    open_ = true;
    Mix_AllocateChannels(16);
    for (ClipKind kind : {ClipKind::Ringtone, ClipKind::Click, ClipKind::MenuMusic, ClipKind::EngineHum}) {
        // The device is stereo: write each mono sample to both sides.
        auto mono = synthesise(kind);
        auto& stereo = samples_[kind];
        stereo.resize(mono.size() * 2);
        for (std::size_t i = 0; i < mono.size(); ++i) stereo[2 * i] = stereo[2 * i + 1] = mono[i];
        chunks_[kind] = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(stereo.data()),
                                          static_cast<Uint32>(stereo.size() * sizeof(std::int16_t)));
    }
    hum_->samples = &samples_[ClipKind::EngineHum];
}

SdlAudioBackend::~SdlAudioBackend() {
    if (!open_) return;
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

void SdlAudioBackend::play(media::AudioSource& source) {
    if (!open_) return;
    auto kind = clip_kind_for(source.clip);
    if (!kind) return;  // a clip we have no sound for plays silently
    if (auto it = voices_.find(&source); it != voices_.end() && it->second.channel >= 0 &&
                                         Mix_Paused(it->second.channel) &&
                                         Mix_GetChunk(it->second.channel) == chunk(*kind)) {
        Mix_Resume(it->second.channel);
        return;
    }
    stop(source);
    bool loops = source.loop || *kind == ClipKind::EngineHum;
    int channel = Mix_PlayChannel(-1, chunk(*kind), loops ? -1 : 0);
    if (channel < 0) return;
    Mix_Volume(channel, static_cast<int>(std::clamp(source.volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
    if (*kind == ClipKind::EngineHum) Mix_RegisterEffect(channel, &Hum::effect, nullptr, hum_.get());
    // The channel may still be listed for a one-shot that finished since the last update.
    std::erase_if(voices_, [&](const auto& entry) { return entry.second.channel == channel; });
    voices_[&source] = {channel, *kind, &source};
}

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

void SdlAudioBackend::update(float car_speed) {
    if (!open_) return;
    hum_->rate.store(engine_pitch(car_speed), std::memory_order_relaxed);
    for (auto it = voices_.begin(); it != voices_.end();) {
        Voice& v = it->second;
        // A one-shot that has finished frees its channel for the next sound.
        if (!Mix_Playing(v.channel) && !Mix_Paused(v.channel)) {
            it = voices_.erase(it);
            continue;
        }
        Mix_Volume(v.channel, static_cast<int>(std::clamp(v.source->volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
        ++it;
    }
}

int SdlAudioBackend::playing() const {
    int n = 0;
    for (auto& [source, v] : voices_)
        if (Mix_Playing(v.channel) && !Mix_Paused(v.channel)) ++n;
    return n;
}

}  // namespace limo::render

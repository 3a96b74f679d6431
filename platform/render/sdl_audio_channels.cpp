// The desktop's sound: the synthesised clips played on SDL_mixer's channels.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <vector>

#include "platform/render/audio_mixer.h"

namespace limo::render {

namespace {

// The most sounds that can play at once; beyond it `start` returns -1.
constexpr int kChannels = 16;

// The hum's pitch changes continuously, which SDL_mixer cannot do to a chunk: its channel gets an effect
// that resamples the looping hum at the wanted rate. The effect runs on the audio thread.
struct Hum {
    // Set by `set_rate` on the caller's thread and read once per buffer on the audio thread, so a
    // new rate is heard from the next buffer on.
    std::atomic<float> rate{1};
    const std::vector<std::int16_t>* samples = nullptr;
    // Touched by the effect alone, so it needs no lock.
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
            // The fraction is carried along and the index cut down: at rate 1.5 from 0 the samples
            // read are 0, 1, 3, 4, 6.
            hum->phase += rate;
            while (hum->phase >= n) hum->phase -= n;
        }
    }
};

// Owns the device, the sample data and the chunks. Callers hold plain channel numbers, which
// SDL_mixer hands out again once a sound has ended.
class MixerChannels final : public AudioChannels {
  public:
    // Opens the device; check `ok()`.
    MixerChannels() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 ||
            Mix_OpenAudio(kSampleRate, AUDIO_S16SYS, 2, 1024) != 0) {
            std::fprintf(stderr, "limo: no sound (%s)\n", SDL_GetError());
            return;
        }
        // Set only once both the subsystem and the device are open; the destructor tears down
        // nothing otherwise.
        open_ = true;
        Mix_AllocateChannels(kChannels);
        for (ClipKind kind : kAllClips) {
            // The device is stereo: write each mono sample to both sides.
            auto mono = synthesise(kind);
            auto& stereo = samples_[kind];
            stereo.resize(mono.size() * 2);
            for (std::size_t i = 0; i < mono.size(); ++i) stereo[2 * i] = stereo[2 * i + 1] = mono[i];
            // The chunk borrows the vector's memory, so `samples_` has to outlive playback.
            chunks_[kind] = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(stereo.data()),
                                              static_cast<Uint32>(stereo.size() * sizeof(std::int16_t)));
        }
        hum_.samples = &samples_[ClipKind::EngineHum];
    }
    ~MixerChannels() override {
        if (!open_) return;
        // Silence first, then free the chunks, then close the device; the sample vectors and
        // `hum_` go last, after this body, when no callback can read them.
        Mix_HaltChannel(-1);
        Mix_UnregisterAllEffects(MIX_CHANNEL_POST);
        for (auto& [kind, c] : chunks_) Mix_FreeChunk(c);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    // A copy would free the same chunks twice, and the running effect holds the address of this
    // object's `hum_`.
    MixerChannels(const MixerChannels&) = delete;
    MixerChannels& operator=(const MixerChannels&) = delete;

    bool ok() const { return open_; }

    int start(ClipKind kind, bool loop, float gain) override {
        // `at` throws for a kind that has no chunk, instead of adding a null one to the map.
        const int channel = Mix_PlayChannel(-1, chunks_.at(kind), loop ? -1 : 0);
        if (channel < 0) return -1;
        set_gain(channel, gain);
        // The effect overwrites what the chunk puts in the buffer, and the channel's gain still
        // applies to the result.
        if (kind == ClipKind::EngineHum) Mix_RegisterEffect(channel, &Hum::effect, nullptr, &hum_);
        return channel;
    }
    void halt(int channel) override {
        Mix_UnregisterAllEffects(channel);
        Mix_HaltChannel(channel);
    }
    void pause(int channel) override { Mix_Pause(channel); }
    void resume(int channel) override { Mix_Resume(channel); }
    bool paused(int channel) const override { return Mix_Paused(channel) != 0; }
    // A paused channel counts as sounding, so it is not taken for a finished one.
    bool sounding(int channel) const override { return Mix_Playing(channel) || Mix_Paused(channel); }
    void set_gain(int channel, float gain) override {
        // The clamp also keeps out negative values, which Mix_Volume takes as a query and not as a
        // volume.
        Mix_Volume(channel, static_cast<int>(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME));
    }
    // Every hum resamples at one rate: the car's.
    void set_rate(int /*channel*/, float rate) override { hum_.rate.store(rate, std::memory_order_relaxed); }

  private:
    bool open_ = false;
    std::map<ClipKind, std::vector<std::int16_t>> samples_;
    std::map<ClipKind, Mix_Chunk*> chunks_;
    Hum hum_;
};

}  // namespace

// Null when the device did not open, so a caller that gets an object can start sounds on it at
// once.
std::unique_ptr<AudioChannels> open_audio_channels() {
    auto channels = std::make_unique<MixerChannels>();
    if (!channels->ok()) return nullptr;
    return channels;
}

}  // namespace limo::render

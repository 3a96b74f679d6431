// The window's sound in the browser: the same synthesised clips as on the desktop, played through Web
// Audio by Emscripten's OpenAL. A channel is one of a fixed set of OpenAL sources. The browser keeps the
// sound asleep until the player first touches the page or presses a key (window_glue.js wakes it); until
// then the sounds play silently.
#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>

#include "platform/render/audio_mixer.h"

namespace limo::render {

namespace {

constexpr std::size_t kChannels = 16;

class OpenAlChannels final : public AudioChannels {
  public:
    // Opens the device; check `ok()`.
    OpenAlChannels() {
        device_ = alcOpenDevice(nullptr);
        context_ = device_ ? alcCreateContext(device_, nullptr) : nullptr;
        if (!context_ || !alcMakeContextCurrent(context_)) {
            std::fprintf(stderr, "limo: no sound (this browser gives no Web Audio)\n");
            return;
        }
        open_ = true;
        alGenSources(static_cast<ALsizei>(sources_.size()), sources_.data());
        for (ClipKind kind : kAllClips) {
            const auto mono = synthesise(kind);
            ALuint buffer = 0;
            alGenBuffers(1, &buffer);
            alBufferData(buffer, AL_FORMAT_MONO16, mono.data(),
                         static_cast<ALsizei>(mono.size() * sizeof(std::int16_t)), kSampleRate);
            buffers_[kind] = buffer;
        }
    }
    ~OpenAlChannels() override {
        if (open_) {
            for (ALuint s : sources_) alSourceStop(s);
            alDeleteSources(static_cast<ALsizei>(sources_.size()), sources_.data());
            for (auto& [kind, buffer] : buffers_) alDeleteBuffers(1, &buffer);
            alcMakeContextCurrent(nullptr);
        }
        if (context_) alcDestroyContext(context_);
        if (device_) alcCloseDevice(device_);
    }
    OpenAlChannels(const OpenAlChannels&) = delete;
    OpenAlChannels& operator=(const OpenAlChannels&) = delete;

    bool ok() const { return open_; }

    int start(ClipKind kind, bool loop, float gain) override {
        for (int channel = 0; channel < static_cast<int>(kChannels); ++channel) {
            if (sounding(channel)) continue;
            const ALuint s = source(channel);
            alSourcei(s, AL_BUFFER, static_cast<ALint>(buffers_.at(kind)));
            alSourcei(s, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
            alSourcef(s, AL_PITCH, 1);
            pitch_[static_cast<std::size_t>(channel)] = 1;
            set_gain(channel, gain);
            alSourcePlay(s);
            return channel;
        }
        return -1;
    }
    void halt(int channel) override { alSourceStop(source(channel)); }
    void pause(int channel) override { alSourcePause(source(channel)); }
    void resume(int channel) override { alSourcePlay(source(channel)); }
    bool paused(int channel) const override { return state(channel) == AL_PAUSED; }
    bool sounding(int channel) const override {
        const ALint s = state(channel);
        return s == AL_PLAYING || s == AL_PAUSED;
    }
    void set_gain(int channel, float gain) override {
        alSourcef(source(channel), AL_GAIN, std::clamp(gain, 0.0f, 1.0f));
    }
    // The source's own rate follows the car (the desktop resamples); set again only when it changes
    // audibly, each change being a call into the browser.
    void set_rate(int channel, float rate) override {
        float& pitch = pitch_[static_cast<std::size_t>(channel)];
        if (std::abs(rate - pitch) <= 0.01f) return;
        alSourcef(source(channel), AL_PITCH, rate);
        pitch = rate;
    }

  private:
    ALuint source(int channel) const { return sources_[static_cast<std::size_t>(channel)]; }
    ALint state(int channel) const {
        ALint s = AL_STOPPED;
        alGetSourcei(source(channel), AL_SOURCE_STATE, &s);
        return s;
    }

    bool open_ = false;
    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    std::map<ClipKind, ALuint> buffers_;
    std::array<ALuint, kChannels> sources_{};
    std::array<float, kChannels> pitch_{};
};

}  // namespace

std::unique_ptr<AudioChannels> open_audio_channels() {
    auto channels = std::make_unique<OpenAlChannels>();
    if (!channels->ok()) return nullptr;
    return channels;
}

}  // namespace limo::render

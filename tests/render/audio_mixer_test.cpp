// Which sound holds which channel, at what volume, on a fake set of channels that records what it is
// told (the desktop's and the browser's channels sit under the same mixer).
#include "platform/render/audio_mixer.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>

namespace limo::render {
namespace {

struct FakeChannels final : AudioChannels {
    struct Channel {
        std::optional<ClipKind> kind;  // what it was last started with
        bool sounding = false, paused = false, loop = false;
        float gain = -1, rate = 1;
        int starts = 0;
    };
    std::array<Channel, 4> at{};

    int start(ClipKind kind, bool loop, float gain) override {
        for (int i = 0; i < static_cast<int>(at.size()); ++i) {
            Channel& c = at[static_cast<std::size_t>(i)];
            if (c.sounding) continue;
            c = {kind, true, false, loop, gain, 1, c.starts + 1};
            return i;
        }
        return -1;
    }
    void halt(int i) override { ch(i).sounding = ch(i).paused = false; }
    void pause(int i) override { ch(i).paused = ch(i).sounding; }
    void resume(int i) override { ch(i).paused = false; }
    bool paused(int i) const override { return at[static_cast<std::size_t>(i)].paused; }
    bool sounding(int i) const override { return at[static_cast<std::size_t>(i)].sounding; }
    void set_gain(int i, float gain) override { ch(i).gain = gain; }
    void set_rate(int i, float rate) override { ch(i).rate = rate; }
    Channel& ch(int i) { return at[static_cast<std::size_t>(i)]; }
    int sounding_count() const {
        int n = 0;
        for (const Channel& c : at) n += c.sounding ? 1 : 0;
        return n;
    }
};

class AudioMixerTest : public ::testing::Test {
  protected:
    AudioMixerTest() {
        auto fake = std::make_unique<FakeChannels>();
        channels_ = fake.get();
        mixer_ = std::make_unique<AudioMixer>(std::move(fake));
        ringtone_.clip = "ringtone";
        ringtone_.loop = true;
        music_.clip = "menu_music";
        click_.clip = "click";
    }
    FakeChannels* channels_;
    std::unique_ptr<AudioMixer> mixer_;
    media::AudioSource ringtone_, music_, click_;
};

TEST_F(AudioMixerTest, VolumesFollowThePlayersSettingsAndTheSourceAndMusicHasItsOwn) {
    click_.volume = 0.5f;
    mixer_->set_volumes(0.8f, 0.25f, 2.0f);  // each held to 0..1
    mixer_->play(click_);
    mixer_->play(music_);
    EXPECT_FLOAT_EQ(channels_->ch(0).gain, 0.5f * 0.8f);
    EXPECT_FLOAT_EQ(channels_->ch(1).gain, 0.8f * 0.25f);
    EXPECT_FALSE(channels_->ch(0).loop);
    click_.volume = 1;
    mixer_->set_volumes(0.5f, 1, 0.5f);
    mixer_->update();
    EXPECT_FLOAT_EQ(channels_->ch(0).gain, 0.25f);
    EXPECT_FLOAT_EQ(channels_->ch(1).gain, 0.5f);
    EXPECT_EQ(mixer_->playing(), 2);
}

TEST_F(AudioMixerTest, APausedSourceResumesOnItsChannelAndAStoppedOneStartsAfresh) {
    mixer_->play(music_);
    mixer_->pause(music_);
    EXPECT_EQ(mixer_->playing(), 0);
    mixer_->play(music_);
    EXPECT_EQ(channels_->ch(0).starts, 1) << "resumed, not started again";
    EXPECT_FALSE(channels_->ch(0).paused);
    mixer_->stop(music_);
    EXPECT_FALSE(channels_->ch(0).sounding);
    mixer_->play(music_);
    EXPECT_EQ(channels_->ch(0).starts, 2);
    // Playing a source that already sounds starts it again from the top, on a free channel.
    mixer_->play(music_);
    EXPECT_EQ(channels_->sounding_count(), 1);
}

TEST_F(AudioMixerTest, AFinishedSoundFreesItsChannelAndAClipWithoutASoundIsSilent) {
    mixer_->play(click_);
    channels_->ch(0).sounding = false;  // the one-shot ran out
    mixer_->update();
    EXPECT_EQ(mixer_->playing(), 0);
    // The channel is taken by an added sound before an update noticed the click had finished: stopping
    // the click later must not cut the cue.
    mixer_->play(click_);
    channels_->ch(0).sounding = false;
    mixer_->cue(Cue::Crash);
    ASSERT_EQ(channels_->ch(0).kind, ClipKind::Crash);
    mixer_->stop(click_);
    EXPECT_TRUE(channels_->ch(0).sounding);

    media::AudioSource unknown;
    unknown.clip = "no such clip";
    mixer_->play(unknown);
    EXPECT_EQ(channels_->sounding_count(), 1);
}

TEST_F(AudioMixerTest, TheRingtoneObeysTheSoundSwitchAtTheStartAndWhileItRings) {
    bool sound_on = false;
    mixer_->set_sound_switch([&] { return sound_on; });
    mixer_->play(ringtone_);
    EXPECT_EQ(channels_->sounding_count(), 0);
    sound_on = true;
    mixer_->play(ringtone_);
    EXPECT_TRUE(channels_->ch(0).loop);
    mixer_->play(music_);
    sound_on = false;  // switched off mid-ring: the ringtone stops, the music goes on
    mixer_->update();
    EXPECT_FALSE(channels_->ch(0).sounding);
    EXPECT_TRUE(channels_->ch(1).sounding);
    EXPECT_EQ(mixer_->playing(), 1);
}

TEST_F(AudioMixerTest, TheHumAndTheSquealHoldOneChannelEachWhileTheyLast) {
    mixer_->engine(true, 0, 0);
    mixer_->engine(true, 20, 1);
    EXPECT_EQ(channels_->ch(0).starts, 1);
    EXPECT_TRUE(channels_->ch(0).loop);
    EXPECT_FLOAT_EQ(channels_->ch(0).rate, engine_pitch(20) + 0.15f);
    EXPECT_FLOAT_EQ(channels_->ch(0).gain, 0.65f);
    mixer_->squeal(0.005f);
    EXPECT_EQ(channels_->sounding_count(), 1) << "too faint to start";
    mixer_->squeal(0.5f);
    mixer_->squeal(1);
    EXPECT_EQ(channels_->ch(1).kind, ClipKind::Squeal);
    EXPECT_EQ(channels_->ch(1).starts, 1);
    EXPECT_FLOAT_EQ(channels_->ch(1).gain, 0.6f);
    mixer_->squeal(0);
    mixer_->engine(false, 0, 0);
    EXPECT_EQ(channels_->sounding_count(), 0);
    // Every channel busy: the sound is dropped, nothing is listed for it.
    for (int i = 0; i < 4; ++i) mixer_->cue(Cue::Door);
    mixer_->play(music_);
    mixer_->engine(true, 5, 0);
    EXPECT_EQ(mixer_->playing(), 0);
    mixer_->stop(music_);
    EXPECT_EQ(channels_->sounding_count(), 4);
}

}  // namespace
}  // namespace limo::render

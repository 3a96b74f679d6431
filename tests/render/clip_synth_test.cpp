/*
 * Checks the synthesised sounds: the clips' length and loudness, the names that select them, and
 * how the engine's pitch follows speed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "platform/render/clip_synth.h"

namespace limo::render {
namespace {

TEST(ClipSynth, EveryClipHasSoundAndStaysInRange) {
    for (ClipKind kind : kAllClips) {
        auto samples = synthesise(kind);
        // More than a hundredth of a second of samples. A clip that is too short ends the whole
        // test here, while the peak check below lets the remaining kinds run.
        ASSERT_GT(samples.size(), static_cast<std::size_t>(kSampleRate / 100));
        int peak = 0;
        for (auto s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
        EXPECT_GT(peak, 3000) << static_cast<int>(kind);
    }
    EXPECT_LT(synthesise(ClipKind::Click).size(), static_cast<std::size_t>(kSampleRate / 5));
}

TEST(ClipSynth, ClipNamesPickOurSounds) {
    EXPECT_EQ(clip_kind_for("ringtone"), ClipKind::Ringtone);
    EXPECT_EQ(clip_kind_for("click"), ClipKind::Click);
    EXPECT_EQ(clip_kind_for("menu_music"), ClipKind::MenuMusic);
    EXPECT_EQ(clip_kind_for("engine"), ClipKind::EngineHum);
    // A name is a clip's, not a word to look for inside it.
    EXPECT_EQ(clip_kind_for("footsteps"), std::nullopt);
    EXPECT_EQ(clip_kind_for("PhoneRing"), std::nullopt);
}

TEST(ClipSynth, EnginePitchRisesWithSpeedAndIsBounded) {
    EXPECT_FLOAT_EQ(engine_pitch(0), 1);
    EXPECT_GT(engine_pitch(10), engine_pitch(5));
    // Only the size of the speed counts, so -10 gives the same pitch as 10.
    EXPECT_FLOAT_EQ(engine_pitch(-10), engine_pitch(10));
    EXPECT_LE(engine_pitch(1000), 2.5f);
}

}  // namespace
}  // namespace limo::render

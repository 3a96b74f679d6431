/*
 * Checks the typewriter effect that writes a dialogue line into a text element one letter at a
 * time. ShowDlgBar enables the element, replaces its text with the first letter at once, and
 * leaves the rest to a routine that advances with the engine's frames. The tests therefore call it
 * and then step frames, comparing the text after each stretch. They also cover what ends a routine
 * early: a newer line or a deactivated object.
 */
#include "game/dialough.h"

#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/ui/elements.h"
#include "tests/support/recorder.h"

namespace limo::game {
namespace {

// Builds a scene with the bar on one object and two text elements on others. The scene owns all
// three, so the raw pointers are valid only while it stays loaded. The first element starts with
// "old words" so that a missing clear would show.
struct DialoughFixture : ::testing::Test {
    engine::Engine engine;
    Dialough* bar = nullptr;
    ui::Text* line = nullptr;
    ui::Text* other = nullptr;

    void SetUp() override {
        limo::testing::load_test_scene(engine, [this](engine::Scene& s) {
            auto& hub = s.create("Hub");
            bar = &hub.add_component<Dialough>();
            line = &s.create("Line").add_component<ui::Text>("old words");
            other = &s.create("Other").add_component<ui::Text>();
            bar->DlgBar_Text = line;
        });
    }
};

TEST_F(DialoughFixture, AtTheDefaultPauseTheLineGrowsOneLetterPerFrameFromTheFrameOfTheCall) {
    line->set_enabled(false);
    bar->ShowDlgBar("Hello");
    EXPECT_TRUE(line->enabled());
    EXPECT_EQ(line->text, "H");
    // The repeated "Hello" entries step past the end of the line, showing that nothing is appended
    // once it is complete.
    for (const char* expected : {"He", "Hel", "Hell", "Hello", "Hello", "Hello"}) {
        engine.frame(engine::Engine::kHeadlessFrame);
        EXPECT_EQ(line->text, expected);
    }
}

TEST_F(DialoughFixture, APauseSetInTheSceneSpacesTheLettersInGameTime) {
    bar->TimePause = 0.05f;
    bar->ShowDlgBar("abc");
    EXPECT_EQ(line->text, "a");
    // 0.05 s is three frames of 1/60 s: the second letter comes on the third frame after the call.
    engine.frame(engine::Engine::kHeadlessFrame);
    engine.frame(engine::Engine::kHeadlessFrame);
    EXPECT_EQ(line->text, "a");
    engine.frame(engine::Engine::kHeadlessFrame);
    EXPECT_EQ(line->text, "ab");
    engine.run_frames(3);
    EXPECT_EQ(line->text, "abc");
}

TEST_F(DialoughFixture, TypingStandsStillWhileTheGameIsPaused) {
    bar->ShowDlgBar("abc");
    engine.set_time_scale(0);
    // Frames still pass at time scale 0, but no game time does, so the two remaining letters wait;
    // afterwards two frames are enough for them.
    engine.run_frames(10);
    EXPECT_EQ(line->text, "a");
    engine.set_time_scale(1);
    engine.run_frames(2);
    EXPECT_EQ(line->text, "abc");
}

TEST_F(DialoughFixture, ANewLineStopsTheTypingOfTheLineBefore) {
    bar->ShowDlgBar("first line");
    engine.run_frames(3);
    // One letter from the call plus three from the frames.
    EXPECT_EQ(line->text, "firs");
    // The target is switched before the new call, so a surviving old routine would give itself
    // away in either element. Twenty frames are ample for the six letters the old line still had
    // to type.
    bar->DlgBar_Text = other;
    bar->ShowDlgBar("second");
    engine.run_frames(20);
    EXPECT_EQ(other->text, "second");
    // The element of the dropped line keeps what it had typed; nothing else is appended anywhere.
    EXPECT_EQ(line->text, "firs");
}

TEST_F(DialoughFixture, ANewLineIntoTheSameElementIsNotGarbledByTheOldOne) {
    bar->ShowDlgBar("abcdefgh");
    // After two frames "abc" stands there with five letters pending; if the old routine lived on,
    // they would be mixed into "xyz" within the twelve frames below.
    engine.run_frames(2);
    bar->ShowDlgBar("xyz");
    engine.run_frames(12);
    EXPECT_EQ(line->text, "xyz");
}

TEST_F(DialoughFixture, AnEmptyLineClearsTheElementAndItStaysEmpty) {
    bar->ShowDlgBar("");
    EXPECT_EQ(line->text, "");
    engine.run_frames(5);
    EXPECT_EQ(line->text, "");
    EXPECT_TRUE(line->enabled());
}

TEST_F(DialoughFixture, TypingEndsWhenTheBarsObjectIsDeactivated) {
    bar->ShowDlgBar("abcdef");
    // The first letter was written inside the call, so it remains; the routine that would add the
    // others ends with the deactivation.
    bar->object().set_active(false);
    engine.run_frames(10);
    EXPECT_EQ(line->text, "a");
}

}  // namespace
}  // namespace limo::game

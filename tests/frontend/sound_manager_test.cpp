/*
 * Presses the two toggles of a SoundManager and checks the global switch, the button's image and
 * the audio source after each press. SoundFixture puts the manager on the same object as a playing
 * source and gives it both buttons with their on and off images. The switches are static members
 * of AppController shared by all tests, so the fixture sets them to on when it is built and again
 * when it is destroyed.
 */
#include "frontend/sound_manager.h"

#include <gtest/gtest.h>

#include "frontend/app_controller.h"
#include "platform/engine/engine.h"
#include "platform/media/audio.h"
#include "platform/ui/elements.h"
#include "tests/support/recorder.h"

namespace limo::frontend {
namespace {

using frontend::AppController;

// One SoundManager on an object with an audio source that plays, and its two toggle buttons.
struct SoundFixture {
    SoundFixture() {
        AppController::isMusic = true;
        AppController::isSound = true;
        testing::load_test_scene(engine, [this](engine::Scene& s) {
            auto& music = s.create("MusicButton");
            // The starting image matches neither the on nor the off image, so a test can tell
            // whether a press has changed the look yet.
            music.add_component<ui::Image>("scene_music");
            auto& sound = s.create("SoundButton");
            sound.add_component<ui::Image>("scene_sound");
            auto& host = s.create("Music");
            source = &host.add_component<media::AudioSource>();
            source->loop = true;
            // Has the source playing as soon as the scene is up, which the first press needs in
            // order to have something to pause.
            source->play_on_enable = true;
            manager = &host.add_component<SoundManager>();
            // The sprite pair holds the images for off and the temp pair those for on; the names
            // ending in 1 belong to the sound button.
            manager->sprite = "music_off";
            manager->sprite1 = "sound_off";
            manager->temp = "music_on";
            manager->temp1 = "sound_on";
            manager->btn = &music;
            manager->btn1 = &sound;
        });
    }
    ~SoundFixture() {
        // The statics outlive the fixture, so a test that ends with a switch off would otherwise
        // pass that state on.
        AppController::isMusic = true;
        AppController::isSound = true;
    }
    std::string look(engine::GameObject* button) const { return button->get_component<ui::Image>()->sprite; }

    engine::Engine engine;
    media::AudioSource* source = nullptr;
    SoundManager* manager = nullptr;
};

TEST(SoundManagerTest, EachPressFlipsItsSwitchLookAndTheOwnSource) {
    struct Case {
        const char* name;
        void (SoundManager::*press)();
        bool* flag;
        // A pointer to the member that holds the button, so one loop body can follow either toggle
        // from its press to its own flag and image.
        engine::GameObject* SoundManager::*button;
        const char* off_look;
        const char* on_look;
    };
    for (const Case& c : {Case{"music", &SoundManager::_Music, &AppController::isMusic, &SoundManager::btn,
                               "music_off", "music_on"},
                          Case{"sound", &SoundManager::_Sound, &AppController::isSound, &SoundManager::btn1,
                               "sound_off", "sound_on"}}) {
        SCOPED_TRACE(c.name);
        SoundFixture f;
        engine::GameObject* button = f.manager->*c.button;
        ASSERT_TRUE(f.source->is_playing());

        (f.manager->*c.press)();
        EXPECT_FALSE(*c.flag);
        EXPECT_EQ(f.look(button), c.off_look);
        EXPECT_TRUE(f.source->is_paused());

        (f.manager->*c.press)();
        EXPECT_TRUE(*c.flag);
        EXPECT_EQ(f.look(button), c.on_look);
        EXPECT_TRUE(f.source->is_playing());
    }
}

TEST(SoundManagerTest, MusicAndSoundDriveTheSameSource) {
    SoundFixture f;
    f.manager->_Music();
    EXPECT_TRUE(f.source->is_paused());
    f.manager->_Sound();  // sound was on: pauses the same, already paused source
    EXPECT_FALSE(AppController::isSound);
    f.manager->_Sound();
    // The latest press decides what the source does. Turning sound back on starts it again
    // although music is still switched off, so the flag and the source can disagree.
    EXPECT_TRUE(f.source->is_playing());
    EXPECT_FALSE(AppController::isMusic);
    EXPECT_EQ(f.look(f.manager->btn), "music_off");
    EXPECT_EQ(f.look(f.manager->btn1), "sound_on");
}

TEST(SoundManagerTest, ReopenedScreenShowsTheScenesLookUntilThePressAfterMusicWasOff) {
    SoundFixture f;
    // Has to come after the fixture is built, because its constructor sets the flag back to true.
    AppController::isMusic = false;  // switched off on an earlier visit to the screen in this run
    EXPECT_EQ(f.look(f.manager->btn), "scene_music");
    f.manager->_Music();
    EXPECT_TRUE(AppController::isMusic);
    // The press flips the stored flag, not the displayed look: false becomes true, so the on image
    // appears and the source that was already playing keeps playing.
    EXPECT_EQ(f.look(f.manager->btn), "music_on");
    EXPECT_TRUE(f.source->is_playing());
}

}  // namespace
}  // namespace limo::frontend

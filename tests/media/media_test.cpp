#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/media/application.h"
#include "platform/media/audio.h"
#include "platform/media/keyboard.h"
#include "tests/support/recorder.h"

namespace limo::media {
namespace {

TEST(Keyboard, WentDownHoldsForOneFrameAndHeldUntilReleased) {
    engine::Engine engine;
    auto& kb = engine.service<Keyboard>();
    kb.press(Key::F5);
    kb.press(Key::F5);  // a repeat while held is not a second press
    EXPECT_TRUE(kb.went_down(Key::F5));
    engine.frame(engine::Engine::kHeadlessFrame);
    EXPECT_FALSE(kb.went_down(Key::F5));
    EXPECT_TRUE(kb.held(Key::F5));
    kb.release(Key::F5);
    EXPECT_TRUE(kb.went_up(Key::F5));
    EXPECT_FALSE(kb.held(Key::F5));
    engine.frame(engine::Engine::kHeadlessFrame);
    EXPECT_FALSE(kb.went_up(Key::F5));
    EXPECT_EQ(key_from_name("escape"), Key::Escape);
    EXPECT_EQ(key_from_name("Escape"), std::nullopt);
}

TEST(Application, OpensOnlyWebAndStoreAddressesAsOneArgument) {
    engine::Engine engine;
    engine.log().start_capture();
    auto& app = engine.service<Application>();
    std::vector<std::vector<std::string>> started;
    app.set_opener([&](const std::vector<std::string>& argv) {
        started.push_back(argv);
        return true;
    });
    struct Case {
        const char* url;
        bool opens;
    };
    for (Case c : {Case{"https://example.org/privacy", true}, Case{"http://example.org", true},
                   Case{"market://details?id=game", true}, Case{"HTTPS://EXAMPLE.ORG", true},
                   Case{"file:///etc/passwd", false}, Case{"javascript:alert(1)", false},
                   Case{"https://a.org/x; rm -rf ~", false}, Case{"-–help", false}, Case{"https://", false},
                   Case{"", false}}) {
        EXPECT_EQ(app.open_url(c.url), c.opens) << c.url;
    }
    ASSERT_EQ(started.size(), 4u);
    EXPECT_THAT(started[0], ::testing::ElementsAre("xdg-open", "https://example.org/privacy"));
    EXPECT_EQ(engine.log().captured().size(), 6u) << "one line for each refused address";
}

TEST(AudioSource, PauseKeepsThePlacePlayResumesAndAClipEndsByItself) {
    engine::Engine engine;
    AudioSource* source = nullptr;
    limo::testing::load_test_scene(engine, [&](engine::Scene& s) {
        source = &s.create("Music").add_component<AudioSource>();
        source->clip_length = 1.0f;
    });
    source->play();
    engine.run_frames(30);
    source->pause();
    EXPECT_FALSE(source->is_playing());
    EXPECT_NEAR(source->position(), 0.5f, 0.02f);
    source->play();
    EXPECT_NEAR(source->position(), 0.5f, 0.02f);
    engine.run_frames(31);
    EXPECT_FALSE(source->is_playing());
}

}  // namespace
}  // namespace limo::media

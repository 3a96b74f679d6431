/*
 * Steps the media services by hand through headless frames, which move on one-frame key edges,
 * clip positions and the opener's late failure report. Addresses go either to a recording lambda
 * or to a shell script placed first on PATH, so no real browser starts. Each test builds its own
 * engine, but the system opener test also changes PATH and checks for leftover child processes,
 * and both of those belong to the whole test process.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include "platform/engine/engine.h"
#include "platform/media/application.h"
#include "platform/media/audio.h"
#include "platform/media/game_events.h"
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
    // The frame clears the down edge but leaves the key held; the up edge after the release below
    // lasts just as long.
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
    // Ten addresses, four of which open. The one in capitals must pass, so the scheme is matched
    // without regard to case; a bare scheme and an empty string are refused.
    for (Case c : {Case{"https://example.org/privacy", true}, Case{"http://example.org", true},
                   Case{"market://details?id=game", true}, Case{"HTTPS://EXAMPLE.ORG", true},
                   Case{"file:///etc/passwd", false}, Case{"javascript:alert(1)", false},
                   Case{"https://a.org/x; rm -rf ~", false}, Case{"-–help", false}, Case{"https://", false},
                   Case{"", false}}) {
        EXPECT_EQ(app.open_url(c.url), c.opens) << c.url;
    }
    ASSERT_EQ(started.size(), 4u);
    EXPECT_THAT(started[0], ::testing::ElementsAre("xdg-open", "https://example.org/privacy"));
    // Ten cases less four opened leaves six lines, so an address that opens logs nothing.
    EXPECT_EQ(engine.log().captured().size(), 6u) << "one line for each refused address";
}

// The system's opener, replaced on the search path by one that waits until the test lets it go and then
// ends with the code the test gives it.
TEST(Application, SystemOpenerDoesNotHoldUpTheGameAndItsFailureIsLoggedLater) {
    namespace fs = std::filesystem;
    using namespace std::chrono_literals;
    const fs::path dir = fs::temp_directory_path() / ("limo-opener-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path release = dir / "release";
    // Opening a FIFO to read blocks until something opens it to write, so the script hangs at its
    // redirection until the test sends an exit code.
    ASSERT_EQ(::mkfifo(release.c_str(), 0600), 0);
    {
        // The inner scope closes the script before it is run, since Linux refuses to execute a
        // file that is still open for writing.
        std::ofstream script(dir / "xdg-open");
        script << "#!/bin/sh\nread code < '" << release.string() << "'\nexit \"$code\"\n";
    }
    fs::permissions(dir / "xdg-open", fs::perms::owner_all);
    // Copied into a string because setenv may invalidate the pointer that getenv returned.
    const std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (dir.string() + ":" + old_path).c_str(), 1);

    engine::Engine engine;
    engine.log().start_capture();
    auto& app = engine.service<Application>();
    // Run on another thread, so an opener that is waited for fails the test instead of hanging it.
    auto opened = std::async(std::launch::async, [&] { return app.open_url("https://example.org/more"); });
    // Only noted here: asserting now would leave the script blocked and PATH changed.
    const bool returned = opened.wait_for(20s) == std::future_status::ready;
    {
        // Opening to write waits in turn for a reader, so past this line the script has been found
        // on PATH and PATH can be put back.
        std::ofstream(release) << "3\n";  // lets the opener end, with an error
    }
    opened.wait();
    ::setenv("PATH", old_path.c_str(), 1);
    ASSERT_TRUE(returned) << "open_url waited for the opener";
    // True means the opener was started; its exit code 3 comes too late to change the answer.
    EXPECT_TRUE(opened.get());

    const std::string failure = "Application: could not open \"https://example.org/more\"";
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    // The failure is picked up while frames run, so keep stepping until a line appears or 20 s
    // pass.
    while (engine.log().captured().empty() && std::chrono::steady_clock::now() < deadline) {
        engine.frame(engine::Engine::kHeadlessFrame);
        std::this_thread::sleep_for(2ms);
    }
    EXPECT_EQ(engine.log().captured(), std::vector<std::string>{failure});
    int status = 0;
    // With WNOHANG, 0 would mean a child still runs and a positive result one that had not been
    // collected; -1 with ECHILD means no child is left.
    EXPECT_EQ(::waitpid(-1, &status, WNOHANG), -1) << "the opener was not reaped";
    EXPECT_EQ(errno, ECHILD);
    fs::remove_all(dir);
}

TEST(AudioSource, PauseKeepsThePlacePlayResumesAndAClipEndsByItself) {
    engine::Engine engine;
    AudioSource* source = nullptr;
    limo::testing::load_test_scene(engine, [&](engine::Scene& s) {
        source = &s.create("Music").add_component<AudioSource>();
        source->clip_length = 1.0f;
    });
    source->play();
    // 30 frames at 60 a second make 0.5 s; the tolerance below is a little over one frame.
    engine.run_frames(30);
    source->pause();
    EXPECT_FALSE(source->is_playing());
    EXPECT_NEAR(source->position(), 0.5f, 0.02f);
    source->play();
    EXPECT_NEAR(source->position(), 0.5f, 0.02f);
    // 0.5 s plus 31/60 s is about 1.017 s, one frame past the end of the 1 s clip.
    engine.run_frames(31);
    EXPECT_FALSE(source->is_playing());
}

}  // namespace
}  // namespace limo::media

namespace limo::media {
namespace {

// Listeners hear what is published while they are subscribed, in the order they came; nobody listening
// makes no service at all.
TEST(GameEventsTest, ListenersHearWhileSubscribed) {
    engine::Engine engine;
    // Published before the service exists: find_service only looks for it, while service below
    // creates it.
    publish(engine, GameEvent::Crash);
    EXPECT_EQ(engine.find_service<GameEvents>(), nullptr);
    std::vector<std::string> heard;
    auto& events = engine.service<GameEvents>();
    const int first =
        events.subscribe([&](GameEvent e) { heard.push_back(std::string("1 ") + game_event_name(e)); });
    events.subscribe([&](GameEvent e) { heard.push_back(std::string("2 ") + game_event_name(e)); });
    publish(engine, GameEvent::DoorClosed);
    events.unsubscribe(first);
    publish(engine, GameEvent::GaugeFull);
    // The crash is absent because earlier events are not replayed to later listeners.
    EXPECT_EQ(heard, (std::vector<std::string>{"1 door closed", "2 door closed", "2 gauge full"}));
}

}  // namespace
}  // namespace limo::media

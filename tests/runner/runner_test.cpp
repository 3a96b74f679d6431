#include "platform/runner/runner.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "platform/engine/engine.h"
#include "platform/ui/ui_system.h"
#include "tests/support/faulty_vfs.h"

namespace limo::runner {
namespace {

using ::testing::HasSubstr;

// A menu with a play button under a blocking panel that a "Hide" button (on the panel) takes away.
struct Fixture {
    engine::Engine engine;
    std::ostringstream out;
    Runner runner{engine, out};
    int plays = 0;

    Fixture() {
        engine.scenes().add({"Menu",
                             [this](engine::Scene& s) {
                                 auto& canvas = s.create("Canvas");
                                 canvas.add_component<ui::Canvas>();
                                 auto& play = canvas.create_child("Play");
                                 play.add_component<ui::RectTransform>(ui::Rect{500, 300, 200, 100});
                                 play.add_component<ui::Button>().bind("Play", [this] {
                                     ++plays;
                                     engine.log().write("play pressed");
                                 });
                                 auto& panel = canvas.create_child("Quit");
                                 panel.add_component<ui::RectTransform>(ui::Rect::full_screen());
                                 panel.add_component<ui::Panel>(true);
                                 auto& hide = panel.create_child("No");
                                 hide.add_component<ui::RectTransform>(ui::Rect{0, 0, 100, 50});
                                 hide.add_component<ui::Button>().bind("Hide",
                                                                       [&panel] { panel.set_active(false); });
                             },
                             {}});
    }
    int run(const std::string& script) {
        std::istringstream in(script);
        return runner.run(in);
    }
};

TEST(Runner, ClickHonoursABlockingPanel) {
    Fixture f;
    EXPECT_EQ(f.run("load Menu\nclick Play\nclick Hide\nclick Play\nclick Nothing\n"), 0);
    EXPECT_EQ(f.plays, 1);
    EXPECT_EQ(
        f.out.str(),
        "# not clickable Play\n# clicked Hide\nplay pressed\n# clicked Play\n# not clickable Nothing\n");
}

TEST(Runner, MalformedLinesAreReportedAndTheRunGoesOnWithAFailingExitCode) {
    Fixture f;
    int rc = f.run(
        "frames ten\n"
        "# a comment line\n"
        "fly away\n"
        "key q down\n"
        "prefs Level = 3   # trailing comment\n"
        "prefs Level\n"
        "wait -1\n"
        "load Nowhere\n"
        "scene\n");
    EXPECT_EQ(rc, 1);
    EXPECT_EQ(f.runner.errors(), 4);
    std::string out = f.out.str();
    EXPECT_THAT(out, HasSubstr("# error: line 1: N must be a whole number, not 'ten' (usage: frames N)\n"));
    EXPECT_THAT(out, HasSubstr("# error: line 3: unknown command 'fly'\n"));
    EXPECT_THAT(out, HasSubstr("# error: line 4: unknown key 'q'"));
    EXPECT_THAT(out, HasSubstr("# prefs Level = 3\n"));
    EXPECT_THAT(out, HasSubstr("# error: line 7: SECONDS must not be negative"));
    EXPECT_THAT(out, HasSubstr("Scene \"Nowhere\" is not in the build list; staying in \"\"\n"));
}

TEST(Runner, PrefsKeepTheTypeTheScriptWrites) {
    Fixture f;
    f.run("prefs A = 7\nprefs B = 0.5\nprefs C = \"two words\"\nprefs A\nprefs B\nprefs C\nprefs D\n");
    EXPECT_EQ(f.out.str(), "# prefs A = 7\n# prefs B = 0.5\n# prefs C = \"two words\"\n# prefs D absent\n");
}

TEST(Runner, WaitRunsWholeFramesOfOneSixtiethUntilTheTimeHasPassed) {
    struct Case {
        const char* seconds;
        std::uint64_t frames;
    };
    for (Case c : {Case{"1", 60}, Case{"0.5", 30}, Case{"0.01", 1}, Case{"0", 0}, Case{"10", 600}}) {
        Fixture f;
        f.run(std::string("wait ") + c.seconds + "\n");
        EXPECT_EQ(f.engine.time().frame, c.frames) << c.seconds;
    }
}

TEST(Runner, QuitStopsTheScript) {
    Fixture f;
    f.run("frames 2\nquit\nframes 100\n");
    EXPECT_EQ(f.engine.time().frame, 2u);
}

TEST(Runner, PrefsWriteTheStoreCannotTakeIsAnErrorAndLastsTheSession) {
    auto& vfs = limo::testing::FaultyVfs::install();
    const auto folder =
        std::filesystem::temp_directory_path() / ("limo-runner-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    vfs.set(limo::testing::FaultyVfs::Fault::read_only);
    {
        engine::EngineOptions options;
        options.prefs_path = folder / "prefs.db";
        engine::Engine engine(options);
        std::ostringstream out;
        Runner runner(engine, out);
        std::istringstream script("prefs Unlock = 5\nprefs Unlock\n");
        EXPECT_EQ(runner.run(script), 1);
        EXPECT_THAT(out.str(), HasSubstr("# error: line 1: 'Unlock' is kept for this session only: "));
        EXPECT_THAT(out.str(), HasSubstr("\n# prefs Unlock = 5\n"));
    }
    vfs.set(limo::testing::FaultyVfs::Fault::none);
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace limo::runner

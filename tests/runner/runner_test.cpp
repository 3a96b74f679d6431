/*
 * Runs short scripts through the runner and compares the text it answers, its exit code and the
 * engine's frame count. A script line is parsed, then acts on the engine through a driver, which
 * some tests replace to see or steer the calls. A bad line gives an error with its line number and
 * turns the exit code to 1, but the lines after it still run. Most tests build a new fixture for
 * each case, since the engine, the settings and the output all carry over from line to line.
 */
#include "platform/runner/runner.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "platform/engine/engine.h"
#include "platform/ui/ui_system.h"
#include "tests/support/child_process.h"
#include "tests/support/faulty_vfs.h"

namespace limo::runner {
namespace {

using ::testing::HasSubstr;

// A menu with a play button under a blocking panel that a "Hide" button (on the panel) takes away.
struct Fixture {
    engine::Engine engine;
    std::ostringstream out;
    // Declared after the engine and the stream because it is built from both; members are made in
    // this order and destroyed in reverse.
    Runner runner{engine, out};
    int plays = 0;

    Fixture() {
        engine.scenes().add({"Menu",
                             [this](engine::Scene& s) {
                                 auto& canvas = s.create("Canvas");
                                 canvas.add_component<ui::Canvas>();
                                 auto& play = canvas.create_child("Play");
                                 play.add_component<ui::RectTransform>(ui::Rect{500, 300, 200, 100});
                                 // The click command finds a button by this bound name, not by its
                                 // object's name: the one on the object "No" answers to "Hide".
                                 play.add_component<ui::Button>().bind("Play", [this] {
                                     ++plays;
                                     engine.log().write("play pressed");
                                 });
                                 // Created after Play and covering the full screen, so it lies
                                 // over that button and takes its clicks until it is made
                                 // inactive.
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
    // The handler's log line comes before "# clicked Play" because it runs inside the click, and
    // the answer is written after. A click that finds no target gets an answer too, but is not an
    // error, so the exit code stays 0.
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
    // Writing a setting prints nothing, so the seven lines give four answers. The quotes around C
    // show that it was kept as text, and D was never written.
    f.run("prefs A = 7\nprefs B = 0.5\nprefs C = \"two words\"\nprefs A\nprefs B\nprefs C\nprefs D\n");
    EXPECT_EQ(f.out.str(), "# prefs A = 7\n# prefs B = 0.5\n# prefs C = \"two words\"\n# prefs D absent\n");
}

TEST(Runner, WaitRunsWholeFramesOfOneSixtiethUntilTheTimeHasPassed) {
    struct Case {
        const char* seconds;
        std::uint64_t frames;
    };
    // A part of a frame counts as a whole one: 0.01 s is less than 1/60 s, about 0.0167, and runs
    // 1 frame. Ten seconds must give exactly 600, where a sum of rounded sixtieths could end one
    // frame off.
    for (Case c : {Case{"1", 60}, Case{"0.5", 30}, Case{"0.01", 1}, Case{"0", 0}, Case{"10", 600}}) {
        Fixture f;
        f.run(std::string("wait ") + c.seconds + "\n");
        EXPECT_EQ(f.engine.time().frame, c.frames) << c.seconds;
    }
}

TEST(Runner, NumbersOutOfRangeAreErrorsThatRunNothing) {
    struct Case {
        const char* line;
        const char* error;
    };
    // The values lie just over a limit or far past it. 99999999999999999999 does not fit in 64
    // bits, so it must be refused as too large rather than wrap round, and 1e400 is more than a
    // double can hold. 1.e39 fits a double but not a float, whose largest value is about 3.4e38.
    const Case cases[] = {
        {"frames 10000001", "N must be at most 10000000 (usage: frames N)"},
        {"frames 2147483648", "N must be at most 10000000"},
        {"frames 99999999999999999999", "N must be at most 10000000"},
        {"frames -99999999999999999999", "N must not be negative"},
        {"wait 100000.5", "SECONDS must be at most 100000 (usage: wait SECONDS)"},
        {"wait 1e10", "SECONDS must be at most 100000"},
        {"wait 1e400", "SECONDS must be a finite number, not '1e400'"},
        {"wait inf", "SECONDS must be a finite number, not 'inf'"},
        {"wait nan", "SECONDS must be a finite number, not 'nan'"},
        {"wait 1e", "SECONDS must be a number, not '1e'"},
        {"prefs x = 1.e39", "VALUE is too large for a float, not '1.e39'"},
        {"prefs x = -3.5e38", "VALUE is too large for a float, not '-3.5e38'"},
        {"prefs x = 1e400", "VALUE must be a finite number, not '1e400'"},
        {"prefs x = 1e", "VALUE must be a number, not '1e'"},
        {"prefs x = 2147483648", "VALUE must be at most 2147483647"},
        {"prefs x = -2147483649", "VALUE must be at least -2147483648"},
    };
    for (const Case& c : cases) {
        Fixture f;
        // The second line reads x back. It must be absent and the frame count still 0, which shows
        // that the refused line had no effect at all.
        EXPECT_EQ(f.run(std::string(c.line) + "\nprefs x\n"), 1) << c.line;
        EXPECT_THAT(f.out.str(), HasSubstr(std::string("# error: line 1: ") + c.error)) << c.line;
        EXPECT_THAT(f.out.str(), HasSubstr("# prefs x absent\n")) << c.line;
        EXPECT_EQ(f.engine.time().frame, 0u) << c.line;
    }
}

TEST(Runner, NumbersAtTheLimitsStillRead) {
    struct Case {
        const char* line;
        const char* answer;
    };
    // The two whole numbers are the ends of a 32-bit int. A word without a digit is text, so "e"
    // and "-" are stored as they are, while "1e" in the test above has a digit and is refused as a
    // broken number.
    const Case cases[] = {
        {"prefs x = 2147483647\nprefs x", "# prefs x = 2147483647\n"},
        {"prefs x = -2147483648\nprefs x", "# prefs x = -2147483648\n"},
        {"prefs x = 3.4e38\nprefs x", "# prefs x = 3.4e+38\n"},
        {"prefs x = +1.5\nprefs x", "# prefs x = 1.5\n"},
        {"prefs x = 1e5\nprefs x", "# prefs x = 100000\n"},  // an exponent without a point: a float
        {"prefs x = e\nprefs x", "# prefs x = \"e\"\n"},     // no digit: text
        {"prefs x = -\nprefs x", "# prefs x = \"-\"\n"},
    };
    for (const Case& c : cases) {
        Fixture f;
        EXPECT_EQ(f.run(std::string(c.line) + "\n"), 0) << c.line << "\n" << f.out.str();
        EXPECT_EQ(f.out.str(), c.answer) << c.line;
    }
}

TEST(Runner, ControlCharactersInALineAreShownEscapedInTheError) {
    struct Case {
        std::string line;
        std::string error;
    };
    // Strings with a zero byte are given their length, since a plain literal would end at that
    // byte: "fr\0ames 2" counts 9 with it.
    const Case cases[] = {
        {std::string("fr\0ames 2", 9), "unknown command 'fr\\x00ames'"},
        {"frames 2\x1b[2J", "N must be a whole number, not '2\\x1b[2J'"},
        {"key w\x7f down", "unknown key 'w\\x7f'"},
        {std::string("wait \0", 6), "SECONDS must be a number, not '\\x00'"},
    };
    for (const Case& c : cases) {
        Fixture f;
        EXPECT_EQ(f.run(c.line + "\n"), 1);
        const std::string out = f.out.str();
        EXPECT_THAT(out, HasSubstr("# error: line 1: " + c.error)) << out;
        // No raw control byte may reach the output, wherever it stands. The length of 3 keeps the
        // leading zero byte in the set searched for.
        EXPECT_EQ(out.find_first_of(std::string("\0\x1b\x7f", 3)), std::string::npos) << out;
    }
}

TEST(Runner, ControlCharactersInAnAnswerAreShownEscaped) {
    using namespace std::string_literals;
    struct Case {
        std::string script;
        std::string answer;
    };
    // Names and stored values are both escaped when shown, but only a text value is put in quotes.
    // The s suffix keeps the zero byte inside the second script.
    const Case cases[] = {
        {"prefs title = \"\x1b]0;owned\x07\"\nprefs title\n", "# prefs title = \"\\x1b]0;owned\\x07\"\n"},
        {"prefs \"k\0\" = 1\nprefs \"k\0\"\n"s, "# prefs k\\x00 = 1\n"},
        {"prefs \"a\tb\r\"\n", "# prefs a\\x09b\\x0d absent\n"},
        {"click \"Pl\x1b[2Jay\"\n", "# not clickable Pl\\x1b[2Jay\n"},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.run(c.script);
        EXPECT_EQ(f.out.str(), c.answer) << c.script;
    }
}

// Feeds `bytes` of one line with no end, then the rest of a script.
class EndlessLine : public std::streambuf {
  public:
    EndlessLine(std::size_t bytes, std::string rest) : left_(bytes), rest_(std::move(rest)) {
        block_.assign(64 * 1024, 'x');
    }

  protected:
    // Called when the reader has used up the current block. Each call offers the same 64 KiB
    // again, so 160 MiB is fed in 2560 calls while this side holds only one block.
    int_type underflow() override {
        if (left_ > 0) {
            const std::size_t n = std::min(left_, block_.size());
            left_ -= n;
            setg(block_.data(), block_.data(), block_.data() + n);
        } else if (!rest_.empty()) {
            // The old block has been read to its end, so it can be replaced; setg() then points at
            // the new text. Clearing rest_ makes the next call report the end, as a moved-from
            // string may hold anything.
            block_ = std::move(rest_);
            rest_.clear();
            setg(block_.data(), block_.data(), block_.data() + block_.size());
        } else {
            return traits_type::eof();
        }
        // Converted so that a byte of 0xff is not taken for the end of the stream.
        return traits_type::to_int_type(*gptr());
    }

  private:
    std::size_t left_;
    std::string rest_;
    std::string block_;
};

TEST(Runner, ALineOverTheLongestIsAnErrorAndIsNeverHeldWhole) {
    Fixture longest;
    std::string comment = "prefs a = 1 #";
    // Fills the line to exactly the longest length allowed. The padding is behind the #, so the
    // command still reads as "prefs a = 1".
    comment.resize(kMaxLineBytes, 'x');
    EXPECT_EQ(longest.run(comment + "\nprefs a\n"), 0) << longest.out.str();
    EXPECT_EQ(longest.out.str(), "# prefs a = 1\n");

    // Far more than the test's own memory, so a line held whole would show.
    constexpr std::size_t kEndless = 160u * 1024 * 1024;
    // Runs in a child process so that the peak measured is not that of the tests run before it.
    const auto run = limo::testing::run_in_child(
        [] {
            Fixture f;
            EndlessLine line(kEndless, "\nprefs b = 2\nprefs b\n");
            std::istream script(&line);
            const int rc = f.runner.run(script);
            const bool as_expected =
                f.out.str() == "# error: line 1: longer than 65536 bytes\n# prefs b = 2\n" && rc == 1;
            if (!as_expected) std::fprintf(stderr, "exit %d: %s", rc, f.out.str().c_str());
            return as_expected ? 0 : 1;
        },
        std::chrono::seconds(60));
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exit_code, 0);
    if (limo::testing::kMemoryIsMeasured) {
        // The limit of 100 MiB lies below the 160 MiB fed in, so a runner that stored the line
        // could not pass.
        EXPECT_LT(run.peak_kib, 100 * 1024) << "KiB at the peak";
    }
}

// Records what reaches the driver, and clicks through to the engine's UI as the headless driver does.
struct RecordingDriver : Driver {
    engine::Engine& engine;
    std::vector<std::string>& calls;
    RecordingDriver(engine::Engine& e, std::vector<std::string>& c) : engine(e), calls(c) {}

    void frames(int count) override {
        calls.push_back("frames " + std::to_string(count));
        engine.run_frames(count);
    }
    // Only noted: no frame runs, unlike frames(), which moves the engine on.
    void wait(double seconds) override { calls.push_back("wait " + std::to_string(seconds)); }
    ui::UiSystem::ClickResult click(float x, float y) override {
        calls.push_back("click " + std::to_string(int(x)) + " " + std::to_string(int(y)));
        // The real result goes back to the runner, which chooses its answer by it.
        return engine.service<ui::UiSystem>().click(x, y);
    }
    void key(media::Key key, bool down) override {
        calls.push_back(std::string("key ") + (key == media::Key::W ? "w" : "?") + (down ? " down" : " up"));
    }
    void screenshot(const std::string& path) override {
        // Thrown before the call is noted, so the failed picture is missing from the list. The
        // runner turns the exception into an error line and adds the command's usage.
        if (path == "bad.png") throw CommandError("cannot write bad.png");
        calls.push_back("screenshot " + path);
    }
};

TEST(Runner, TimeInputAndPicturesGoThroughTheDriver) {
    Fixture f;
    std::vector<std::string> calls;
    f.runner.set_driver(std::make_unique<RecordingDriver>(f.engine, calls));
    EXPECT_EQ(f.run("load Menu\nframes 3\nwait 0.5\nclick Hide\nkey w down\nkey w up\nscreenshot a.png\n"
                    "screenshot bad.png\n"),
              1);
    // The first "frames 1" comes from load, which runs a frame through the driver as well. The
    // click lands at 50, 25, the middle of the 100 by 50 button at the corner.
    EXPECT_EQ(calls, (std::vector<std::string>{"frames 1", "frames 3", "wait 0.500000", "click 50 25",
                                               "key w down", "key w up", "screenshot a.png"}));
    EXPECT_THAT(f.out.str(),
                HasSubstr("# clicked Hide\n# screenshot a.png\n# error: line 8: cannot write bad.png "
                          "(usage: screenshot FILE.png)\n"));
    // Null puts the headless driver back: a headless run has no picture to save.
    f.runner.set_driver(nullptr);
    EXPECT_FALSE(f.runner.run_line("screenshot a.png", 9));
    EXPECT_THAT(f.out.str(), HasSubstr("# error: line 9: a headless run has no picture"));
}

TEST(Runner, AScriptStopsOnceItsDriverIsClosed) {
    // A window the player closes after its second frame.
    struct ClosingDriver : RecordingDriver {
        using RecordingDriver::RecordingDriver;
        // Turns true once two frames have run. The runner asks between lines, so the third "frames
        // 1" and the "scene" after it are dropped, and a closed driver still gives exit code 0.
        bool closed() const override { return engine.time().frame >= 2; }
    };
    Fixture f;
    std::vector<std::string> calls;
    f.runner.set_driver(std::make_unique<ClosingDriver>(f.engine, calls));
    EXPECT_EQ(f.run("frames 1\nframes 1\nframes 1\nscene\n"), 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"frames 1", "frames 1"}));
    EXPECT_EQ(f.out.str(), "");
}

TEST(Runner, OnlyTheLinesWhoseCommandChangesTheGameAreToldToTheRecording) {
    Fixture f;
    std::vector<std::string> told;
    // Copied into a string, because a string_view does not own its text.
    f.runner.on_game_command = [&told](std::string_view line) { told.emplace_back(line); };
    f.run(
        "frames 2\nprefs Level = 3\nprefs Level\nscene\nload Menu # to the menu\nkey w down\nclick Play\n"
        "load\nui\nquit\n");
    // A line that cannot run at all (a missing name) is never a change; keys and clicks are recorded where
    // they reach the game.
    EXPECT_THAT(told, ::testing::ElementsAre("prefs Level = 3", "prefs Level", "load Menu # to the menu"));
}

TEST(Runner, QuitStopsTheScript) {
    Fixture f;
    f.run("frames 2\nquit\nframes 100\n");
    // The frame count would be 102 if the lines after quit still ran.
    EXPECT_EQ(f.engine.time().frame, 2u);
}

TEST(Runner, PrefsWriteTheStoreCannotTakeIsAnErrorAndLastsTheSession) {
    auto& vfs = limo::testing::FaultyVfs::install();
    const auto folder =
        std::filesystem::temp_directory_path() / ("limo-runner-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // Set before the engine opens its store, so the store is read-only from the start.
    vfs.set(limo::testing::FaultyVfs::Fault::read_only);
    {
        engine::EngineOptions options;
        options.prefs_path = folder / "prefs.db";
        engine::Engine engine(options);
        std::ostringstream out;
        Runner runner(engine, out);
        std::istringstream script("prefs Unlock = 5\nprefs Unlock\n");
        // The failed write is an error, yet the second line still reads 5: the value stays in
        // memory for as long as this engine lives.
        EXPECT_EQ(runner.run(script), 1);
        EXPECT_THAT(out.str(), HasSubstr("# error: line 1: 'Unlock' is kept for this session only: "));
        EXPECT_THAT(out.str(), HasSubstr("\n# prefs Unlock = 5\n"));
    }
    // Cleared only after the block above has destroyed the engine, so the fault covers its whole
    // life but not the tests that follow.
    vfs.set(limo::testing::FaultyVfs::Fault::none);
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace limo::runner

// `limo --replay` on files that are not replays of this build: each is refused in one line with exit code 2,
// soon and in little memory, whatever it holds; and a replay's own folder goes however the replay ends.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/replay/recording.h"
#include "platform/replay/state_hash.h"
#include "tests/replay/signed_text.h"
#include "tests/support/child_process.h"

namespace limo::replay {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using namespace std::chrono_literals;

// Reads in binary so the bytes come back unaltered. A file that cannot be opened reads as an empty
// string, so a missing one shows up later, in the parse or the comparison that uses the text.
std::string file_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

using testing::signed_text;

// What a run of the game printed and how it ended.
struct Ran {
    limo::testing::ChildRun run;
    std::string out, err;
};

// SetUp records a fresh good run for each test. The tests alter its text or its JSON, write the
// result beside it and hand that to limo(), which gives back exit code and output; left_behind()
// then shows whether a replay's folder outlived its process.
class DamagedReplayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The game of the same build: tests/replay/replay_tests beside app/limo.
        const char* bin = std::getenv("LIMO_BINARY_DIR");
        // Without LIMO_BINARY_DIR, or with it empty, the path starts from this executable:
        // /b/tests/replay/replay_tests gives /b/tests/replay/../../app/limo.
        limo_ =
            (bin && *bin ? fs::path(bin) : fs::read_symlink("/proc/self/exe").parent_path() / ".." / "..") /
            "app" / "limo";
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
        // game or a recording.
        ASSERT_TRUE(fs::is_regular_file(limo_)) << limo_;
        // The process id and the test's name keep tests that run at the same time out of each
        // other's folders.
        dir_ = fs::temp_directory_path() / ("limo-damaged-replay-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        // Makes dir_ as well as tmp. Both must exist before the first run: limo() opens its output
        // files in dir_, and left_behind() throws if tmp is absent.
        fs::create_directories(dir_ / "tmp");
        // A short run of this build, recorded by it: the file the damaged ones are made from.
        write_file(dir_ / "run.script", "prefs Level = 1\nload GamePlay\nframes 30\nkey w down\nframes 20\n");
        const Ran recorded =
            limo({"--headless", "--fresh", "--data", (dir_ / "data").string(), "--record",
                  (dir_ / "run.replay").string(), "--script", (dir_ / "run.script").string()});
        ASSERT_EQ(recorded.run.exit_code, 0) << recorded.out << recorded.err;
        good_ = json::parse(file_text(dir_ / "run.replay"));
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs the game with `args` and at most `limit` to finish, with TMPDIR a folder of the test's own.
    Ran limo(const std::vector<std::string>& args, std::chrono::seconds limit = 60s,
             const std::function<void(pid_t)>& meanwhile = {}) const {
        Ran ran;
        // Each run overwrites these two files, so runs must follow one another; the returned Ran
        // holds its own copy of the text.
        const fs::path out = dir_ / "out.txt", err = dir_ / "err.txt";
        const std::string tmp = (dir_ / "tmp").string();
        // This runs in the child, so the changed TMPDIR and the redirected descriptors never touch
        // the test process.
        const auto body = [&] {
            ::setenv("TMPDIR", tmp_override_.empty() ? tmp.c_str() : tmp_override_.c_str(), 1);
            const int out_fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int err_fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            // With standard input on /dev/null the game reads end of file at once and cannot wait
            // for a terminal.
            const int null_fd = ::open("/dev/null", O_RDONLY);
            ::dup2(null_fd, 0);
            ::dup2(out_fd, 1);
            ::dup2(err_fd, 2);
            // All the words must be in place before argv takes pointers into them, since a growing
            // vector would move the strings.
            std::vector<std::string> words = {limo_.string()};
            words.insert(words.end(), args.begin(), args.end());
            std::vector<char*> argv;
            for (std::string& w : words) argv.push_back(w.data());
            argv.push_back(nullptr);
            ::execv(limo_.c_str(), argv.data());
            // Reached only if execv fails; 127 differs from every exit code the tests expect.
            return 127;
        };
        ran.run = limo::testing::run_in_child(body, limit, meanwhile);
        ran.out = file_text(out);
        ran.err = file_text(err);
        return ran;
    }

    // The folders replays made in the test's TMPDIR and left there.
    std::vector<fs::path> left_behind() const {
        // Looks only at the direct entries of tmp, so one replay folder counts once whatever it
        // holds.
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(dir_ / "tmp")) found.push_back(entry.path());
        return found;
    }

    fs::path limo_, dir_;
    json good_;
    // When not empty it replaces TMPDIR for the game, while left_behind() still looks in the
    // test's own tmp.
    std::string tmp_override_;
};

TEST_F(DamagedReplayTest, EachDamagedKindIsRefusedInOneLineSoonAndInLittleMemory) {
    const std::string good = file_text(dir_ / "run.replay");
    // Works on a copy, so good_ stays whole for the next case. The changed text is signed again so
    // that the refusal comes from the changed field and not from a stale checksum.
    const auto changed = [this](const std::function<void(json&)>& change) {
        json d = good_;
        change(d);
        return signed_text(d);
    };
    const auto with_input = [&](json row) { return changed([&](json& d) { d["inputs"].push_back(row); }); };
    const auto with_setting = [&](json row) { return changed([&](json& d) { d["prefs"].push_back(row); }); };
    // The biggest file a replay may be: rows of one input, a whole number of them.
    const auto largest = [&](bool sign) {
        // The text is assembled by hand, since a document of this size would take far more memory
        // as JSON values. The checksum goes out first because the hash is taken over the text
        // without it.
        json d = good_;
        d.erase("checksum");
        const std::string row = ",[\"pad\"," + std::to_string(d["end_frame"].get<std::uint64_t>()) + ",1]";
        std::string text = d.dump();
        // The 10 is the length of "inputs":[ with its quotes, so the new rows go in right after
        // the bracket.
        const std::size_t at = text.find("\"inputs\":[") + 10;
        // The first row drops its leading comma and a comma is added after the last, which joins
        // the block to the rows already recorded. The 64 spare bytes cover that comma and the 30
        // bytes of the checksum field, so the file ends just under kMaxBytes.
        std::string rows = row.substr(1);
        while (text.size() + rows.size() + 64 + row.size() <= kMaxBytes) rows += row;
        rows += ",";
        text.insert(at, rows);
        // The text is as the writer writes it, so its checksum is the hash of it as it stands.
        Hasher h;
        h.bytes(text.data(), text.size());
        // Padding to 16 digits gives both variants the same length. Unsigned, the file must fail
        // on its checksum; signed, it gets past that and must fail on its number of inputs.
        const std::string checksum = sign ? fmt::format("{:016x}", h.value()) : std::string(16, '0');
        // JSON objects are dumped with sorted keys, and "checksum" sorts just before "config", so
        // the field lands where the writer would put it.
        text.insert(text.find("\"config\":"), "\"checksum\":\"" + checksum + "\",");
        return text;
    };
    std::string deep = "[";
    for (int i = 0; i < 100000; ++i) deep += "[";
    std::string deep_text = good;
    // The 9 is the length of "values": with its quotes, so 100,001 opening brackets stand where
    // the value began. They are never closed, and the case expects the depth to be reported, not
    // the broken syntax.
    deep_text.insert(deep_text.find("\"values\":") + 9, deep);

    struct Case {
        const char* what;
        std::function<std::string()> text;  // nothing: the case makes its file itself
        // A part of the error line that shows the file was refused for the intended reason.
        const char* says;
    };
    const std::vector<Case> cases = {
        {"cut short", [&] { return good.substr(0, good.size() / 2); }, "not a replay file"},
        {"not JSON",
         [] {
             // The literal is split because a hex escape takes every hex digit that follows:
             // written as one, the E would join \x7f.
             return std::string(
                 "\x7f"
                 "ELF\x02\x01\x01 not at all a replay");
         },
         "not a replay file"},
        {"changed after it was written",
         [&] {
             std::string t = good;
             // The new word is as long as the old one, so the file is still well-formed JSON of
             // the same size and only the checksum can tell.
             t.replace(t.find("load GamePlay"), 4, "lord");
             return t;
         },
         "checksum"},
        {"another build", [&] { return changed([](json& d) { d["build"] = "0.0.1 0000000"; }); },
         "another build"},
        {"a frame of 1e17 s",
         [&] {
             return with_input({"frame-time", 5, 1e17});
         },
         "a frame length"},
        {"a frame of no time",
         [&] {
             return with_input({"frame-time", 5, 0});
         },
         "a frame length of no time"},
        {"a frame of negative length",
         [&] {
             return with_input({"frame-time", 5, -0.5});
         },
         "a frame length"},
        {"an int setting of 1e300",
         [&] {
             return with_setting({"Score", "int", 1e300});
         },
         "not an int"},
        {"an int setting past an int",
         [&] {
             // This is 2 to the power 32, which cut to 32 bits would become 0 and pass for an
             // ordinary setting.
             return with_setting({"Score", "int", 4294967296LL});
         },
         "not an int"},
        {"a float setting of 1e300",
         [&] {
             // A finite double, but far past the largest float, about 3.4e38.
             return with_setting({"Volume", "float", 1e300});
         },
         "a stored float"},
        {"a text setting that is a number",
         [&] {
             return with_setting({"Name", "text", 3});
         },
         "replay this build"},
        {"a click at 1e300",
         [&] {
             return with_input({"click", 5, 1e300, 2});
         },
         "a click's place"},
        {"a key half down",
         [&] {
             return with_input({"key", 5, "w", 0.5});
         },
         "a key state"},
        {"an axis of infinity's text",
         [&] {
             // JSON has no infinity, but a lenient conversion from text to number would read this
             // as one.
             return with_input({"axis", 5, "left-x", "inf"});
         },
         "an axis value"},
        {"an input holding a long list",
         [&] {
             return with_input({"key", 5, "w", json::array({1, 2, 3, 4, 5, 6, 7, 8})});
         },
         "short row"},
        {"100,000 nested brackets", [&] { return deep_text; }, "deep"},
        {"the largest file, changed", [&] { return largest(false); }, "checksum"},
        {"the largest file with more inputs than a replay holds", [&] { return largest(true); }, "inputs"},
        {"a file of 250 MiB", nullptr, "larger than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path file = dir_ / "damaged.replay";
        // Removing the last case's file first means a case can never be judged on its
        // predecessor's text.
        fs::remove(file);
        // Made in a process of its own, so the large texts never swell this one (whose memory a child
        // starts with).
        const auto made = limo::testing::run_in_child(
            [&] {
                if (c.text) {
                    write_file(file, c.text());
                } else {
                    { std::ofstream create(file); }
                    // Growing an empty file fills it with zeros without the test having to build
                    // 250 MiB of text.
                    fs::resize_file(file, 250ull * 1024 * 1024);
                }
                return 0;
            },
            60s);
        ASSERT_EQ(made.exit_code, 0);
        const Ran ran = limo({"--replay", file.string()}, 30s);
        ASSERT_TRUE(ran.run.finished) << "still running after 30 s";
        EXPECT_EQ(ran.run.exit_code, 2) << ran.out << ran.err;
        EXPECT_EQ(ran.out, "");
        EXPECT_EQ(std::count(ran.err.begin(), ran.err.end(), '\n'), 1) << ran.err;
        // Finding the text at position 0 with a search limited to 0 is a test for a prefix.
        EXPECT_EQ(ran.err.rfind("limo: cannot replay " + file.string() + ": ", 0), 0u) << ran.err;
        EXPECT_NE(ran.err.find(c.says), std::string::npos) << ran.err;
        if (limo::testing::kMemoryIsMeasured) {
            // The limit is 100 MiB, well below the 250 MiB file, so reading that one whole would
            // break it.
            EXPECT_LT(ran.run.peak_kib, 100 * 1024) << "KiB at the peak";
        }
    }
    EXPECT_TRUE(left_behind().empty());
}

// Commands of the file that ask for frames of their own cannot make the replay run longer than the recorded
// run: fifty lines of "frames 10000000" would be 500 million frames.
TEST_F(DamagedReplayTest, CommandsAskingForFramesRunNoneBeyondTheRecordedEnd) {
    json d = good_;
    // The rows carry the recorded run's last frame, so every command comes due when no frame is
    // left to run.
    for (int i = 0; i < 50; ++i) d["inputs"].push_back({"command", d["end_frame"], "frames 10000000"});
    write_file(dir_ / "frames.replay", signed_text(d));
    const Ran ran = limo({"--replay", (dir_ / "frames.replay").string()}, 60s);
    ASSERT_TRUE(ran.run.finished) << "still running after 60 s";
    EXPECT_NE(ran.out.find("# error: line 3: a replay runs no frame past the recorded run's last"),
              std::string::npos)
        << ran.out;
    // The refused commands must leave the result alone: the replay still ends in the state the
    // recording holds.
    EXPECT_NE(ran.out.find("# state " + good_["state"].get<std::string>()), std::string::npos) << ran.out;
}

TEST_F(DamagedReplayTest, NoFolderForTemporaryFilesIsOneLine) {
    // The parent folder is missing too, so creating a single folder there fails.
    tmp_override_ = (dir_ / "nowhere" / "at all").string();
    const Ran ran = limo({"--replay", (dir_ / "run.replay").string()});
    ASSERT_TRUE(ran.run.finished);
    // The replay file itself is good, so the code is 1 and the message goes to standard output,
    // unlike the 2 and standard error of a damaged file.
    EXPECT_EQ(ran.run.exit_code, 1);
    EXPECT_EQ(ran.out.rfind("# replay refused: no folder of its own can be made for the replay's store (", 0),
              0u)
        << ran.out;
    EXPECT_EQ(std::count(ran.out.begin(), ran.out.end(), '\n'), 1) << ran.out;
    EXPECT_EQ(ran.err, "");
}

// A replay stopped by a signal removes its folder at once; one killed outright cannot, and the next replay
// removes it.
TEST_F(DamagedReplayTest, AReplaysFolderGoesHoweverItEnds) {
    json d = good_;
    d["end_frame"] = 60ull * 3600 * 10;  // ten hours: it runs until it is stopped
    write_file(dir_ / "long.replay", signed_text(d));
    const auto stop_once_started = [this](int signal) {
        return [this, signal](pid_t child) {
            // Waits up to 10 s (2000 times 5 ms) for the replay's folder, so the signal arrives
            // when there is something to remove. If none appears the signal is sent anyway, and
            // the run still ends. It relies on tmp being empty beforehand.
            for (int i = 0; i < 2000 && left_behind().empty(); ++i) std::this_thread::sleep_for(5ms);
            std::this_thread::sleep_for(200ms);
            ::kill(child, signal);
        };
    };
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        const Ran ran = limo({"--replay", (dir_ / "long.replay").string()}, 60s, stop_once_started(signal));
        ASSERT_TRUE(ran.run.finished);
        // The game must catch the signal and exit by itself: SIGTERM, 15, gives 143.
        EXPECT_EQ(ran.run.exit_code, 128 + signal) << ran.out << ran.err;
        EXPECT_NE(ran.out.find("# replay stopped by signal " + std::to_string(signal)), std::string::npos);
        // The streamed part is evaluated only when the check fails, so front() is never called on
        // an empty list.
        EXPECT_TRUE(left_behind().empty()) << left_behind().front();
    }
    const Ran killed = limo({"--replay", (dir_ / "long.replay").string()}, 60s, stop_once_started(SIGKILL));
    // SIGKILL cannot be caught, so the folder must still be there; without it the last check would
    // prove nothing.
    EXPECT_EQ(left_behind().size(), 1u);
    // The short recording is used here because it runs to its end, which shows that an ordinary
    // replay clears the old folder as well as its own.
    const Ran next = limo({"--replay", (dir_ / "run.replay").string()});
    EXPECT_EQ(next.run.exit_code, 0) << next.out << next.err;
    EXPECT_TRUE(left_behind().empty()) << left_behind().front();
}

}  // namespace
}  // namespace limo::replay

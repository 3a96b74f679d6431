/*
 * Writes through a Log to real files and checks two things: how a file sink changes to a new file
 * at its size limit, and how it refuses a path it cannot use. The refusals are tried in a child
 * process with a time limit, so that an open that blocks fails the test and does not hang it.
 */
#include "platform/engine/log.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/child_process.h"

namespace limo::engine {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> read_lines(const fs::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(Log, FileSinkAppendsAndStartsANewFileAtItsLimitKeepingOneBefore) {
    // The process id keeps runs at the same time apart; a folder left by an earlier process with
    // the same id is removed first.
    const fs::path dir = fs::temp_directory_path() / ("limo_log_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "limo.log";
    { std::ofstream(file) << "from the last run\n"; }  // 18 bytes

    Log log;
    ASSERT_GT(log.add_file_sink(file.string(), 60), 0);
    // Lines of 10 bytes with their end of line: 4 fit beside the old line, then 6 per file.
    for (int i = 0; i < 14; ++i) log.write("line " + std::to_string(100 + i));

    EXPECT_EQ(
        read_lines(file.string() + ".1"),
        (std::vector<std::string>{"line 104", "line 105", "line 106", "line 107", "line 108", "line 109"}));
    EXPECT_EQ(read_lines(file), (std::vector<std::string>{"line 110", "line 111", "line 112", "line 113"}));
    EXPECT_LE(fs::file_size(file), 60u);
    fs::remove_all(dir);
}

TEST(Log, FileThatCannotBeOpenedIsReportedToTheOtherSinks) {
    const fs::path dir = fs::temp_directory_path() / ("limo_log_pipe_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path pipe = dir / "limo.log";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // A pipe no one reads would hold the start-up for ever: it is refused at once (within 5 s).
    for (const std::string& path :
         {std::string("/nonexistent-folder/limo.log"), pipe.string(), dir.string()}) {
        const auto run = limo::testing::run_in_child(
            [&] {
                Log log;
                // Capturing starts before the sink is added, because the refusal is reported while
                // add_file_sink runs.
                log.start_capture();
                const bool refused = log.add_file_sink(path, 100) == -1;
                const auto lines = log.captured();
                // The child hands its verdict back as an exit code: 0 means refused, with exactly
                // one line, and that line names the path.
                return refused && lines.size() == 1 && lines[0].find(path) != std::string::npos ? 0 : 1;
            },
            std::chrono::seconds(5));
        EXPECT_TRUE(run.finished) << path << ": still opening after 5 s";
        EXPECT_EQ(run.exit_code, 0) << path << ": not refused with one line naming it";
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace limo::engine

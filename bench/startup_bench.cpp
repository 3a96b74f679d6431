// Start-up of a headless run: `limo --headless --fresh` started as a player's script starts it, to the end
// of its first frame (a script of `frames 1` and `quit`), from a new process each time. Wall clock and the
// processor time of the process (user and system) per run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

double children_cpu_ms() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

void BM_HeadlessStartUpToFirstFrame(benchmark::State& state) {
    const std::filesystem::path work = std::filesystem::temp_directory_path() / "limo_startup_bench";
    std::filesystem::create_directories(work);
    const std::string script = (work / "first_frame.script").string(), data = (work / "data").string();
    std::ofstream(script) << "frames 1\nquit\n";
    std::vector<std::string> args = {LIMO_PROGRAM, "--headless", "--fresh", "--data",
                                     data,         "--script",   script};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);

    const double cpu_before = children_cpu_ms();
    for (auto _ : state) {
        pid_t pid = 0;
        int status = 0;
        if (posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ) != 0 ||
            waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("limo did not run to its first frame");
            break;
        }
    }
    state.counters["cpu_ms"] = (children_cpu_ms() - cpu_before) / static_cast<double>(state.iterations());
    posix_spawn_file_actions_destroy(&quiet);
    std::filesystem::remove_all(work);
}
BENCHMARK(BM_HeadlessStartUpToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(1);

}  // namespace

BENCHMARK_MAIN();

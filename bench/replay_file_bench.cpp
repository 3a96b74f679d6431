// Reading replay files of the largest size a replay may be: one whose checksum does not match (refused before
// it is parsed), one signed again with more inputs than a replay holds (refused part-way through the parse),
// and one that is a whole replay of that size (read to its end).
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <string>

#include "platform/replay/recording.h"
#include "platform/replay/state_hash.h"

namespace {

using limo::replay::Recording;

constexpr const char* kBuild = "bench build";

// A text as the writer writes it, of nearly the largest size, of `rows` copies of one input.
std::string largest_text(std::size_t rows, bool sign) {
    Recording r;
    r.build = kBuild;
    r.end_frame = 100;
    r.state = "0123456789abcdef";
    std::string text = limo::replay::to_text(r);
    // The writer's own text without its checksum member is what the checksum is taken over.
    const std::size_t member = text.find("\"checksum\":");
    text.erase(member, text.find(',', member) + 1 - member);
    text.pop_back();  // the newline
    std::string inputs;
    for (std::size_t i = 0; i < rows; ++i) inputs += i == 0 ? "[\"pad\",7,1]" : ",[\"pad\",7,1]";
    text.insert(text.find("\"inputs\":[") + 10, inputs);
    limo::replay::Hasher h;
    h.bytes(text.data(), text.size());
    const std::string checksum = sign ? fmt::format("{:016x}", h.value()) : std::string(16, '0');
    text.insert(text.find("\"config\":"), "\"checksum\":\"" + checksum + "\",");
    return text;
}

void read(benchmark::State& state, const std::string& text, bool playable) {
    for (auto _ : state) {
        std::string error;
        auto recording = limo::replay::from_text(text, kBuild, error);
        if (recording.has_value() != playable) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(recording);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// Rows of 12 bytes: as many as the largest file holds.
constexpr std::size_t kRowsInTheLargest = limo::replay::kMaxBytes / 12 - 100;

void ChangedLargestFile(benchmark::State& state) {
    static const std::string text = largest_text(kRowsInTheLargest, false);
    read(state, text, false);
}
void SignedLargestFileWithTooManyInputs(benchmark::State& state) {
    static const std::string text = largest_text(kRowsInTheLargest, true);
    read(state, text, false);
}
void WholeReplayOfTheMostInputs(benchmark::State& state) {
    static const std::string text = largest_text(limo::replay::kMaxInputs, true);
    read(state, text, true);
}

BENCHMARK(ChangedLargestFile)->Unit(benchmark::kMillisecond);
BENCHMARK(SignedLargestFileWithTooManyInputs)->Unit(benchmark::kMillisecond);
BENCHMARK(WholeReplayOfTheMostInputs)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

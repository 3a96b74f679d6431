#pragma once

#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace limo::engine {

// The debug log: one line per call, written exactly as given (no levels, no prefixes).
// Safe to call from any thread; sinks see whole lines in the order the calls were made.
class Log {
  public:
    using Sink = std::function<void(std::string_view line)>;

    // Writes one line to every sink.
    void write(std::string_view line);

    // Adds a sink; returns its id for remove_sink.
    int add_sink(Sink sink);
    void remove_sink(int id);

    // Sends every line to standard output.
    int add_stdout_sink();
    // Sends every line to standard error.
    int add_stderr_sink();
    // Appends every line to a file; returns -1 (and logs why) when the file cannot be opened. With a
    // `max_bytes`, a file that would grow past it is renamed to PATH.1 (replacing the one before) and a
    // new one started, so the log never takes more than twice that.
    int add_file_sink(const std::string& path, std::uintmax_t max_bytes = 0);

    // Keeps every line in memory from now on (for tests); read it with captured().
    void start_capture();
    std::vector<std::string> captured() const;
    void clear_captured();

  private:
    struct Entry {
        int id;
        Sink sink;
    };
    mutable std::mutex mutex_;
    std::vector<Entry> sinks_;
    std::vector<std::string> captured_;
    bool capturing_ = false;
    int next_id_ = 1;
    struct File;
    std::vector<std::shared_ptr<File>> files_;
};

}  // namespace limo::engine

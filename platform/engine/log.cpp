/*
 * Passes each line to the registered sinks in the order they were added, holding one mutex
 * throughout, and keeps a copy while capturing. The standard output, standard error and file sinks
 * are closures registered through add_sink, and they flush after every line. The mutex is not
 * recursive, so a sink must not call back into the same Log.
 */
#include "platform/engine/log.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "platform/engine/files.h"

namespace limo::engine {

void Log::write(std::string_view line) {
    std::lock_guard lock(mutex_);
    if (capturing_) captured_.emplace_back(line);
    for (auto& entry : sinks_) entry.sink(line);
}

int Log::add_sink(Sink sink) {
    std::lock_guard lock(mutex_);
    sinks_.push_back({next_id_, std::move(sink)});
    return next_id_++;
}

void Log::remove_sink(int id) {
    std::lock_guard lock(mutex_);
    std::erase_if(sinks_, [id](const Entry& e) { return e.id == id; });
}

int Log::add_stdout_sink() {
    return add_sink([](std::string_view line) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    });
}

int Log::add_stderr_sink() {
    return add_sink([](std::string_view line) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
        std::fflush(stderr);
    });
}

// Has no lock of its own: write runs only as a sink, under the log's mutex.
struct Log::File {
    std::string path;
    std::uintmax_t max_bytes = 0;
    std::uintmax_t size = 0;
    std::ofstream out;

    void write(std::string_view line) {
        const std::uintmax_t bytes = line.size() + 1;
        // With a limit of 100 and 90 bytes written, a 9-character line plus its newline still
        // fits, while 10 characters start a new file. An empty file takes a line of any length,
        // since rotating it would gain nothing.
        if (max_bytes > 0 && size > 0 && size + bytes > max_bytes) {
            out.close();
            std::error_code ec;
            std::filesystem::rename(path, path + ".1", ec);
            out.open(path, std::ios::trunc);
            size = 0;
        }
        out << line << '\n' << std::flush;
        size += bytes;
    }
};

int Log::add_file_sink(const std::string& path, std::uintmax_t max_bytes) {
    auto file = std::make_shared<File>();
    file->path = path;
    file->max_bytes = max_bytes;
    // Only a regular file (or none yet): opening a pipe to write waits for a reader, with the game not
    // yet started.
    const bool not_a_file = is_there_but_not_a_file(path);
    if (!not_a_file) file->out.open(path, std::ios::app);
    if (not_a_file || !file->out) {
        // Called before the mutex is taken below, as write locks it itself.
        write("Log: cannot open '" + path + "' for writing; lines go to the other sinks only");
        return -1;
    }
    std::error_code ec;
    // Appending keeps lines from earlier runs, so they count towards the limit.
    file->size = std::filesystem::file_size(path, ec);
    if (ec) file->size = 0;
    {
        std::lock_guard lock(mutex_);
        files_.push_back(file);
    }
    // The inner block has released the mutex by now, because add_sink takes it again.
    return add_sink([file](std::string_view line) { file->write(line); });
}

void Log::start_capture() {
    std::lock_guard lock(mutex_);
    capturing_ = true;
}

std::vector<std::string> Log::captured() const {
    std::lock_guard lock(mutex_);
    return captured_;
}

// Capturing stays on, so later lines collect afresh.
void Log::clear_captured() {
    std::lock_guard lock(mutex_);
    captured_.clear();
}

}  // namespace limo::engine

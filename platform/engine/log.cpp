#include "platform/engine/log.h"

#include <algorithm>
#include <cstdio>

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

int Log::add_file_sink(const std::string& path) {
    auto file = std::make_shared<std::ofstream>(path, std::ios::app);
    if (!*file) {
        write("Log: cannot open '" + path + "' for writing; lines go to the other sinks only");
        return -1;
    }
    {
        std::lock_guard lock(mutex_);
        files_.push_back(file);
    }
    return add_sink([file](std::string_view line) { *file << line << '\n' << std::flush; });
}

void Log::start_capture() {
    std::lock_guard lock(mutex_);
    capturing_ = true;
}

std::vector<std::string> Log::captured() const {
    std::lock_guard lock(mutex_);
    return captured_;
}

void Log::clear_captured() {
    std::lock_guard lock(mutex_);
    captured_.clear();
}

}  // namespace limo::engine

#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/engine/compat.h"

namespace limo::engine {

// What reading a file gave: its bytes, or why there are none.
struct FileRead {
    std::string text;
    bool absent = false;     // nothing is there
    bool too_large = false;  // more than the reader takes
    std::string damage;      // why the file cannot be used; empty when it was read whole
    bool ok() const { return !absent && damage.empty(); }
};

// Reads a regular file of at most `cap` bytes. Anything else (a pipe, a device, a folder, a larger file) is
// not read at all, or only up to the cap, so no file can stall the reader or fill its memory. A stop request
// ends the reading.
FileRead read_regular_file(const std::filesystem::path& path, std::size_t cap, compat::stop_token stop = {});

// True when `path` names something other than a regular file (a pipe, a device, a folder), which opening
// could stall on; false when it names a regular file or nothing.
bool is_there_but_not_a_file(const std::filesystem::path& path);

// A size for a message: "64 KiB", or "1000 bytes".
std::string size_text(std::size_t bytes);

// The text as a terminal may show it: each control character (NUL, ESC, BEL, a line break ...) as \xNN.
std::string escape_control(std::string_view text);

}  // namespace limo::engine

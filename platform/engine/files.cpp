/*
 * Loads whole files into memory under a byte cap, and turns sizes and raw text into something fit
 * for a message. The path is opened first and the checks are made on the open descriptor, so type
 * and size belong to the very file that is then read. Failures to open or read come back in the
 * result's fields, and text stays empty whenever damage is set.
 */
#include "platform/engine/files.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace limo::engine {

FileRead read_regular_file(const std::filesystem::path& path, std::size_t cap, compat::stop_token stop) {
    FileRead result;
    // Non-blocking, so even opening a pipe with no writer returns at once.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // A missing file sets damage as well, so a caller for whom absence is normal must test
        // absent first.
        result.absent = errno == ENOENT;
        result.damage = std::strerror(errno);
        return result;
    }
    const auto too_large = [&] {
        result.too_large = true;
        result.damage = "larger than " + size_text(cap);
    };
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        result.damage = std::strerror(errno);
    } else if (!S_ISREG(info.st_mode)) {
        result.damage = "not a regular file";
    } else if (static_cast<std::uintmax_t>(info.st_size) > cap) {
        too_large();
    } else {
        result.text.reserve(static_cast<std::size_t>(info.st_size));
        char buffer[16 * 1024];
        while (!stop.stop_requested()) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                result.damage = std::strerror(errno);
                break;
            }
            if (n == 0) break;
            // The cap is inclusive: with 65536, four full buffers of 16384 bytes fit exactly, and
            // one byte more is refused.
            if (result.text.size() + static_cast<std::size_t>(n) > cap) {
                too_large();  // it grew while being read
                break;
            }
            result.text.append(buffer, static_cast<std::size_t>(n));
        }
        // An earlier read error keeps its own message.
        if (stop.stop_requested() && result.damage.empty()) result.damage = "reading it was cancelled";
    }
    ::close(fd);
    if (!result.damage.empty()) result.text.clear();
    return result;
}

bool is_there_but_not_a_file(const std::filesystem::path& path) {
    std::error_code ec;
    // With the error code nothing is thrown; a failed look-up counts as not existing, so the
    // answer is false.
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    return std::filesystem::exists(status) && !std::filesystem::is_regular_file(status);
}

std::string size_text(std::size_t bytes) {
    // Zero divides evenly by everything and would otherwise print as "0 MiB". Units are used only
    // when exact: 1536 stays "1536 bytes".
    if (bytes == 0) return "0 bytes";
    if (bytes % (1024 * 1024) == 0) return std::to_string(bytes / (1024 * 1024)) + " MiB";
    if (bytes % 1024 == 0) return std::to_string(bytes / 1024) + " KiB";
    return std::to_string(bytes) + " bytes";
}

std::string escape_control(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Where char is signed, UTF-8 bytes from 0x80 up would be negative and pass for control
        // characters.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f)
            out += fmt::format("\\x{:02x}", byte);
        else
            out += c;
    }
    return out;
}

}  // namespace limo::engine

#include "platform/adnet/remote_config.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <stdexcept>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/adnet/remote_config_transport.h"
#include "platform/engine/files.h"

namespace limo::adnet {

namespace remote_config_detail {

std::string seconds_text(std::chrono::milliseconds duration) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g s", static_cast<double>(duration.count()) / 1000.0);
    return buffer;
}

bool starts_with_any_case(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

std::optional<std::string> etag_header_value(std::string_view line) {
    if (!starts_with_any_case(line, "etag:")) return std::nullopt;
    line.remove_prefix(5);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.remove_suffix(1);
    return std::string(line);
}

std::string address_with_query(const std::string& url, const std::string& query) {
    if (starts_with_any_case(url, "file://") || query.empty()) return url;
    std::string address = url.substr(0, url.find('#'));
    return address + (address.find('?') == std::string::npos ? "?" : "&") + query;
}

namespace {

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The path of a file:// address ("file:///x" or "file://localhost/x", percent-decoded); empty when it names
// another host or does not decode.
std::string file_address_path(std::string_view url) {
    url.remove_prefix(7);
    if (starts_with_any_case(url, "localhost/")) url.remove_prefix(9);
    if (url.empty() || url.front() != '/') return {};
    url = url.substr(0, url.find_first_of("?#"));
    std::string path;
    for (std::size_t i = 0; i < url.size(); ++i) {
        if (url[i] != '%') {
            path += url[i];
            continue;
        }
        const int high = i + 2 < url.size() ? hex_value(url[i + 1]) : -1;
        const int low = i + 2 < url.size() ? hex_value(url[i + 2]) : -1;
        if (high < 0 || low < 0 || (high == 0 && low == 0)) return {};
        path += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return path;
}

}  // namespace

std::string read_file_address(const std::string& url, std::size_t cap, compat::stop_token stop,
                              std::string& body) {
    const std::string path = file_address_path(url);
    if (path.empty()) return "unsupported address \"" + url + "\"";
    engine::FileRead file = engine::read_regular_file(path, cap, stop);
    if (file.absent) return "Couldn't open file " + path;
    if (file.too_large) return "response " + file.damage;
    if (!file.ok()) return "cannot read " + path + ": " + file.damage;
    body = std::move(file.text);
    return {};
}

}  // namespace remote_config_detail

namespace {

using nlohmann::json;
using namespace remote_config_detail;

// A body that is a JSON object, or nothing.
std::optional<json> parse_object(const std::string& body) {
    json parsed = json::parse(body, nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
    return parsed;
}

// Where the validator of the cached response is kept, beside the cache.
std::filesystem::path etag_file(const std::filesystem::path& cache_file) {
    std::filesystem::path path = cache_file;
    path += ".etag";
    return path;
}

std::filesystem::path temp_file(const std::filesystem::path& path) {
    std::filesystem::path temp = path;
    temp += ".tmp";
    return temp;
}

// The cached response, when there is one that can be used; a cache file that is there but cannot be used
// gets one log line.
std::optional<json> read_cache(const std::filesystem::path& path, std::size_t cap, compat::stop_token stop,
                               engine::Log& log) {
    if (path.empty()) return std::nullopt;
    engine::FileRead file = engine::read_regular_file(path, cap, stop);
    if (file.absent) return std::nullopt;
    if (file.damage.empty()) {
        if (auto values = parse_object(file.text)) return values;
        file.damage = "not a JSON object";
    }
    log.write("Remote config: the cache file " + path.string() + " is damaged (" + file.damage +
              "); ignoring it");
    return std::nullopt;
}

// The validator kept with the cached response; nothing when it is missing or not a plain header value
// (it goes into a request header as it is).
std::string read_etag(const std::filesystem::path& cache_file, compat::stop_token stop) {
    constexpr std::size_t kMaxEtag = 256;
    engine::FileRead file = engine::read_regular_file(etag_file(cache_file), kMaxEtag, stop);
    if (!file.damage.empty() || file.text.empty()) return {};
    for (unsigned char c : file.text)
        if (c < 0x20 || c > 0x7e) return {};
    return file.text;
}

bool write_all(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Replaces `path` with `data` so that a crash leaves either the old file or the new one, never a torn mix:
// temp file in the same folder, fsync, rename, fsync of the folder. Returns an error text, empty on success.
std::string write_atomically(const std::filesystem::path& path, const std::string& data) {
    std::error_code ec;
    std::filesystem::path folder = path.parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    const std::filesystem::path temp = temp_file(path);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return std::strerror(errno);
    bool ok = write_all(fd, data) && ::fsync(fd) == 0;
    int saved_errno = errno;
    ok = (::close(fd) == 0) && ok;
    if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) {
        if (ok) saved_errno = errno;
        ::unlink(temp.c_str());
        return std::strerror(saved_errno);
    }
    int dir_fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir_fd >= 0) {
        ::fsync(dir_fd);
        ::close(dir_fd);
    }
    return {};
}

// The leftovers of a write killed before its rename, beside the cache.
void remove_temp_files(const std::filesystem::path& cache_file) {
    if (cache_file.empty()) return;
    // Left by a write that was killed before its rename; the cache itself is whole either way.
    std::error_code ec;
    std::filesystem::remove(temp_file(cache_file), ec);
    std::filesystem::remove(temp_file(etag_file(cache_file)), ec);
}

// Every byte but ASCII letters, digits and those of `plain` as %XX.
std::string percent_encoded(std::string_view text, const char* plain) {
    std::string encoded;
    for (unsigned char c : text) {
        if (std::isalnum(c) || std::strchr(plain, c) != nullptr) {
            encoded += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            encoded += escaped;
        }
    }
    return encoded;
}

}  // namespace

std::string config_address(const std::string& source) {
    return source.find("://") != std::string::npos ? source : file_url(source);
}

std::string file_url(const std::filesystem::path& file) {
    // Everything but the plain path characters is encoded, so a folder with spaces still makes an address.
    return "file://" + percent_encoded(std::filesystem::absolute(file).lexically_normal().string(), "/-._~");
}

std::string default_config_url(const std::filesystem::path& assets_dir) {
    return file_url(assets_dir / "remote-config.json");
}

std::string remote_config_detail::attribute_query(const RemoteConfig::Attributes& user,
                                                  const RemoteConfig::Attributes& app) {
    std::string query;
    const auto add = [&query](const char* group, const RemoteConfig::Attributes& attributes) {
        for (const auto& [name, value] : attributes) {
            const std::string key = std::string(group) + "." + name;
            query += (query.empty() ? "" : "&") + percent_encoded(key, "-._~") + "=" +
                     percent_encoded(value, "-._~");
        }
    };
    add("user", user);
    add("app", app);
    return query;
}

RemoteConfig::RemoteConfig(RemoteConfigOptions options, PostToMain post, engine::Log& log)
    : options_(std::move(options)), post_(std::move(post)), log_(log), state_(std::make_shared<State>()) {
    assert(post_ && "RemoteConfig needs a function that posts work to the main thread");
    remove_temp_files(options_.cache_file);
    transport_ = make_transport(*this);
}

RemoteConfig::~RemoteConfig() {
    // Cancels the fetch in flight (the desktop's worker is joined) before the state goes: an outcome not
    // yet handed over is never delivered.
    transport_.reset();
    state_.reset();
}

RemoteConfig::Request RemoteConfig::prepare(compat::stop_token stop) const {
    // A cache kept with its validator is read first: the server may answer that it still holds.
    Request request;
    if (options_.cache_file.empty()) return request;
    request.etag = read_etag(options_.cache_file, stop);
    if (!request.etag.empty()) {
        request.cached = read_cache(options_.cache_file, options_.max_body_bytes, stop, log_);
        request.cache_read = true;
        if (!request.cached) request.etag.clear();
    }
    return request;
}

RemoteConfig::Outcome RemoteConfig::conclude(Request request, Download got, compat::stop_token stop) const {
    Outcome outcome;
    if (got.cancelled) {
        outcome.cancelled = true;
        return outcome;
    }
    std::string failure = got.failure;
    try {
        if (got.internal_error) throw std::runtime_error(failure);
        if (failure.empty() && got.not_modified) {
            outcome.origin = ConfigOrigin::Remote;
            outcome.values = std::move(*request.cached);
            return outcome;
        }
        if (failure.empty()) {
            if (auto values = parse_object(got.body)) {
                outcome.origin = ConfigOrigin::Remote;
                outcome.values = std::move(*values);
                save_cache(got.body, got.etag);
                return outcome;
            }
            json parsed = json::parse(got.body, nullptr, false);
            failure = parsed.is_discarded() ? "response is not JSON" : "response is not a JSON object";
        }
        if (!request.cache_read)
            request.cached = read_cache(options_.cache_file, options_.max_body_bytes, stop, log_);
        if (request.cached) {
            outcome.origin = ConfigOrigin::Cached;
            outcome.values = std::move(*request.cached);
        }
    } catch (const std::exception& error) {
        failure = std::string("internal error: ") + error.what();
        outcome = Outcome{};
    }
    log_.write("Remote config: fetch failed (" + failure + "); using " +
               (outcome.origin == ConfigOrigin::Cached ? "cached" : "default") + " values");
    return outcome;
}

RemoteConfig::Outcome RemoteConfig::run(const std::string& query, compat::stop_token stop) const {
    Request request;
    Download got;
    try {
        request = prepare(stop);
        got = download(query, request.etag, stop);
    } catch (const std::exception& error) {
        got = Download{};
        got.failure = error.what();
        got.internal_error = true;
    }
    return conclude(std::move(request), std::move(got), stop);
}

void RemoteConfig::save_cache(const std::string& body, const std::string& etag) const {
    if (options_.cache_file.empty()) return;
    // The old validator goes first: a crash between the two writes must not pair it with the new body.
    std::error_code ec;
    std::filesystem::remove(etag_file(options_.cache_file), ec);
    std::string error = write_atomically(options_.cache_file, body);
    const bool plain = etag.size() <= 256 && std::all_of(etag.begin(), etag.end(), [](unsigned char c) {
                           return c >= 0x20 && c <= 0x7e;
                       });
    if (error.empty() && !etag.empty() && plain)
        error = write_atomically(etag_file(options_.cache_file), etag);
    if (!error.empty())
        log_.write("Remote config: could not save the cache file " + options_.cache_file.string() + " (" +
                   error + ")");
}

void RemoteConfig::hand_over(Outcome outcome, CompletedHandler on_completed) const {
    try {
        post_([weak = std::weak_ptr<State>(state_), outcome = std::move(outcome),
               on_completed = std::move(on_completed)]() mutable {
            auto state = weak.lock();
            if (!state) return;  // the client is gone: nobody is waiting for this outcome
            state->origin = outcome.origin;
            state->values = std::move(outcome.values);
            state->in_flight = false;
            if (on_completed) on_completed(ConfigResponse{state->origin});
        });
    } catch (const std::exception& error) {
        state_->in_flight = false;
        log_.write(std::string("Remote config: could not hand the outcome to the main thread (") +
                   error.what() + ")");
    }
}

ConfigResponse RemoteConfig::fetch_now(const Attributes& user_attributes, const Attributes& app_attributes) {
    assert(!fetch_in_flight() && "fetch_now while a fetch is in flight");
    Outcome outcome = run(attribute_query(user_attributes, app_attributes), compat::stop_token{});
    state_->origin = outcome.origin;
    state_->values = std::move(outcome.values);
    return ConfigResponse{state_->origin};
}

const json* RemoteConfig::find(std::string_view key) const {
    auto it = state_->values.find(std::string(key));
    return it == state_->values.end() ? nullptr : &*it;
}

bool RemoteConfig::get_bool(std::string_view key, bool fallback) const {
    const json* value = find(key);
    return value && value->is_boolean() ? value->get<bool>() : fallback;
}

int RemoteConfig::get_int(std::string_view key, int fallback) const {
    const json* value = find(key);
    if (!value) return fallback;
    if (value->is_number_unsigned()) {
        auto n = value->get<std::uint64_t>();
        return n <= static_cast<std::uint64_t>(std::numeric_limits<int>::max()) ? static_cast<int>(n)
                                                                                : fallback;
    }
    if (value->is_number_integer()) {
        auto n = value->get<std::int64_t>();
        return n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max()
                   ? static_cast<int>(n)
                   : fallback;
    }
    // A whole number written with a point or an exponent (2.0, 3e1) is that number, as JSON Schema's
    // "integer" has it; one with a fraction is not an integer.
    if (value->is_number_float()) {
        const double d = value->get<double>();
        return std::trunc(d) == d && d >= std::numeric_limits<int>::min() &&
                       d <= std::numeric_limits<int>::max()
                   ? static_cast<int>(d)
                   : fallback;
    }
    return fallback;
}

float RemoteConfig::get_float(std::string_view key, float fallback) const {
    const json* value = find(key);
    return value && value->is_number() ? value->get<float>() : fallback;
}

std::string RemoteConfig::get_string(std::string_view key, std::string fallback) const {
    const json* value = find(key);
    return value && value->is_string() ? value->get<std::string>() : fallback;
}

}  // namespace limo::adnet

#include "platform/adnet/remote_config.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <stop_token>
#include <utility>

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/engine/files.h"

namespace limo::adnet {

namespace {

using nlohmann::json;

std::string seconds_text(std::chrono::milliseconds duration) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g s", static_cast<double>(duration.count()) / 1000.0);
    return buffer;
}

// A body that is a JSON object, or nothing.
std::optional<json> parse_object(const std::string& body) {
    json parsed = json::parse(body, nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
    return parsed;
}

// Whether `text` starts with the lower-case `prefix`, in any case: schemes and header names are
// case-insensitive ("HTTPS://", "Etag:").
bool starts_with_any_case(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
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
std::optional<json> read_cache(const std::filesystem::path& path, std::size_t cap, std::stop_token stop,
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
std::string read_etag(const std::filesystem::path& cache_file, std::stop_token stop) {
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

struct Transfer {
    std::string body;
    std::size_t cap = 0;
    bool over_cap = false;
    std::string etag;  // of the last response (a redirect's headers are dropped)
};

size_t on_header(char* data, size_t size, size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    std::string_view line(data, n);
    if (starts_with_any_case(line, "http/")) transfer.etag.clear();  // a new response begins
    if (starts_with_any_case(line, "etag:")) {
        line.remove_prefix(5);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.remove_suffix(1);
        transfer.etag = std::string(line);
    }
    return n;
}

size_t on_body(char* data, size_t size, size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    std::size_t n = size * count;
    if (transfer.body.size() + n > transfer.cap) {
        transfer.over_cap = true;
        return 0;  // anything but n makes libcurl abort the transfer
    }
    transfer.body.append(data, n);
    return n;
}

struct Download {
    std::string body;
    std::string etag;
    bool not_modified = false;  // 304: the cached response is still the current one
    std::string failure;        // empty on success
    bool cancelled = false;
};

// A file:// address is read here rather than by libcurl, which would open a pipe and wait on it for good.
Download read_file_address(const RemoteConfigOptions& options, std::stop_token stop) {
    Download result;
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> url(curl_url(), &curl_url_cleanup);
    char* host = nullptr;
    char* path = nullptr;
    if (!url || curl_url_set(url.get(), CURLUPART_URL, options.url.c_str(), 0) != CURLUE_OK ||
        curl_url_get(url.get(), CURLUPART_PATH, &path, CURLU_URLDECODE) != CURLUE_OK) {
        result.failure = "not a file address \"" + options.url + "\"";
    } else if (curl_url_get(url.get(), CURLUPART_HOST, &host, 0) == CURLUE_OK && host[0] != '\0' &&
               std::string_view(host) != "localhost") {
        result.failure = "a file on another machine \"" + options.url + "\"";
    } else {
        engine::FileRead file = engine::read_regular_file(path, options.max_body_bytes, stop);
        result.cancelled = stop.stop_requested();
        if (file.too_large)
            result.failure = "response " + file.damage;
        else if (!file.ok())
            result.failure = std::string("cannot read ") + path + ": " + file.damage;
        else
            result.body = std::move(file.text);
    }
    curl_free(host);
    curl_free(path);
    return result;
}

// One GET through a multi handle, so that a stop request can wake the wait and end it at once. `query`
// (already encoded) is added to an http(s) address; `etag`, when there is one, asks the server to answer
// 304 if the response has not changed since. A file:// address is read as a file.
Download download(const RemoteConfigOptions& options, const std::string& query, const std::string& etag,
                  std::stop_token stop) {
    Download result;
    if (starts_with_any_case(options.url, "file://")) return read_file_address(options, stop);
    if (!starts_with_any_case(options.url, "http://") && !starts_with_any_case(options.url, "https://")) {
        result.failure = "unsupported address \"" + options.url + "\"";
        return result;
    }
    std::string url = options.url;
    if (!query.empty()) {
        const std::size_t fragment = url.find('#');
        if (fragment != std::string::npos) url.erase(fragment);
        url += (url.find('?') == std::string::npos ? "?" : "&") + query;
    }

    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> easy(curl_easy_init(), &curl_easy_cleanup);
    std::unique_ptr<CURLM, decltype(&curl_multi_cleanup)> multi(curl_multi_init(), &curl_multi_cleanup);
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(nullptr, &curl_slist_free_all);
    if (!easy || !multi) {
        result.failure = "could not start a transfer";
        return result;
    }
    Transfer transfer;
    transfer.cap = options.max_body_bytes;
    char error_text[CURL_ERROR_SIZE] = {};

    CURL* h = easy.get();
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error_text);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &on_body);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connect_timeout.count()));
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(options.total_timeout.count()));
    // Refuses early when the server announces a larger body; the write callback covers the rest.
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.max_body_bytes));
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &on_header);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &transfer);
    headers.reset(curl_slist_append(nullptr, "Accept: application/json"));
    if (!etag.empty())
        headers.reset(curl_slist_append(headers.release(), ("If-None-Match: " + etag).c_str()));
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());

    curl_multi_add_handle(multi.get(), h);
    CURLcode code = CURLE_OK;
    {
        std::stop_callback wake(stop, [m = multi.get()] { curl_multi_wakeup(m); });
        int running = 1;
        while (running > 0) {
            if (stop.stop_requested()) {
                result.cancelled = true;
                break;
            }
            if (curl_multi_perform(multi.get(), &running) != CURLM_OK) break;
            if (running > 0) curl_multi_poll(multi.get(), nullptr, 0, 1000, nullptr);
        }
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi.get(), &left))
            if (message->msg == CURLMSG_DONE) code = message->data.result;
    }
    long status = 0;
    double connect_seconds = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_getinfo(h, CURLINFO_CONNECT_TIME, &connect_seconds);
    curl_multi_remove_handle(multi.get(), h);
    if (result.cancelled) return result;

    if (transfer.over_cap || code == CURLE_FILESIZE_EXCEEDED) {
        result.failure = "response larger than " + engine::size_text(options.max_body_bytes);
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
        result.failure = connect_seconds == 0
                             ? "no connection within " + seconds_text(options.connect_timeout)
                             : "timeout after " + seconds_text(options.total_timeout);
    } else if (code != CURLE_OK) {
        result.failure = error_text[0] != '\0' ? error_text : curl_easy_strerror(code);
    } else if (status == 304 && !etag.empty()) {
        result.not_modified = true;
    } else if (status < 200 || status > 299) {
        result.failure = "HTTP status " + std::to_string(status);
    } else {
        result.body = std::move(transfer.body);
        result.etag = std::move(transfer.etag);
    }
    return result;
}

}  // namespace

std::string file_url(const std::filesystem::path& file) {
    std::string path = std::filesystem::absolute(file).lexically_normal().string();
    // Percent-encode everything but the plain path characters, so a folder with spaces still makes an
    // address.
    std::string url = "file://";
    for (unsigned char c : path) {
        if (std::isalnum(c) || std::strchr("/-._~", c) != nullptr) {
            url += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            url += escaped;
        }
    }
    return url;
}

std::string default_config_url(const std::filesystem::path& assets_dir) {
    return file_url(assets_dir / "remote-config.json");
}

namespace {

// The attributes as query parameters: user.NAME=VALUE and app.NAME=VALUE, percent-encoded.
std::string attribute_query(const RemoteConfig::Attributes& user, const RemoteConfig::Attributes& app) {
    std::string query;
    const auto add = [&query](const char* group, const RemoteConfig::Attributes& attributes) {
        for (const auto& [name, value] : attributes) {
            const std::string key = std::string(group) + "." + name;
            char* encoded_key = curl_easy_escape(nullptr, key.c_str(), static_cast<int>(key.size()));
            char* encoded_value = curl_easy_escape(nullptr, value.c_str(), static_cast<int>(value.size()));
            if (encoded_key && encoded_value)
                query += (query.empty() ? "" : "&") + std::string(encoded_key) + "=" + encoded_value;
            curl_free(encoded_key);
            curl_free(encoded_value);
        }
    };
    add("user", user);
    add("app", app);
    return query;
}

}  // namespace

struct RemoteConfig::Outcome {
    ConfigOrigin origin = ConfigOrigin::Default;
    json values = json::object();
    bool cancelled = false;
};

RemoteConfig::RemoteConfig(RemoteConfigOptions options, PostToMain post, engine::Log& log)
    : options_(std::move(options)), post_(std::move(post)), log_(log), state_(std::make_shared<State>()) {
    assert(post_ && "RemoteConfig needs a function that posts work to the main thread");
    curl_global_init(CURL_GLOBAL_DEFAULT);
    if (!options_.cache_file.empty()) {
        // Left by a write that was killed before its rename; the cache itself is whole either way.
        std::error_code ec;
        std::filesystem::remove(temp_file(options_.cache_file), ec);
        std::filesystem::remove(temp_file(etag_file(options_.cache_file)), ec);
    }
}

RemoteConfig::~RemoteConfig() {
    if (worker_.joinable()) {
        worker_.request_stop();
        worker_.join();
    }
    state_.reset();
    curl_global_cleanup();
}

RemoteConfig::Outcome RemoteConfig::run(const std::string& query, std::stop_token stop) const {
    Outcome outcome;
    std::string failure;
    try {
        // A cache kept with its validator is read first: the server may answer that it still holds.
        std::optional<json> cached;
        bool cache_read = false;
        std::string etag;
        if (!options_.cache_file.empty()) {
            etag = read_etag(options_.cache_file, stop);
            if (!etag.empty()) {
                cached = read_cache(options_.cache_file, options_.max_body_bytes, stop, log_);
                cache_read = true;
                if (!cached) etag.clear();
            }
        }
        Download got = download(options_, query, etag, stop);
        if (got.cancelled) {
            outcome.cancelled = true;
            return outcome;
        }
        failure = got.failure;
        if (failure.empty() && got.not_modified) {
            outcome.origin = ConfigOrigin::Remote;
            outcome.values = std::move(*cached);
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
        if (!cache_read) cached = read_cache(options_.cache_file, options_.max_body_bytes, stop, log_);
        if (cached) {
            outcome.origin = ConfigOrigin::Cached;
            outcome.values = std::move(*cached);
        }
    } catch (const std::exception& error) {
        failure = std::string("internal error: ") + error.what();
        outcome = Outcome{};
    }
    log_.write("Remote config: fetch failed (" + failure + "); using " +
               (outcome.origin == ConfigOrigin::Cached ? "cached" : "default") + " values");
    return outcome;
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

bool RemoteConfig::fetch(const Attributes& user_attributes, const Attributes& app_attributes,
                         CompletedHandler on_completed) {
    if (state_->in_flight.exchange(true)) {
        log_.write("Remote config: a fetch is already in flight; the new one is ignored");
        return false;
    }
    std::string query = attribute_query(user_attributes, app_attributes);
    // Assigning joins the previous worker, which has already handed over its outcome.
    worker_ = std::jthread([this, query = std::move(query), on_completed = std::move(on_completed),
                            weak = std::weak_ptr<State>(state_)](std::stop_token stop) mutable {
        Outcome outcome = run(query, stop);
        if (outcome.cancelled || stop.stop_requested()) return;
        try {
            post_([weak, outcome = std::move(outcome), on_completed = std::move(on_completed)]() mutable {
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
    });
    return true;
}

ConfigResponse RemoteConfig::fetch_now(const Attributes& user_attributes, const Attributes& app_attributes) {
    assert(!fetch_in_flight() && "fetch_now while a fetch is in flight");
    Outcome outcome = run(attribute_query(user_attributes, app_attributes), std::stop_token{});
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

#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/engine/compat.h"
#include "platform/engine/log.h"

namespace limo::adnet {

// Where the values on offer came from; the codes are the ones the game compares against.
enum class ConfigOrigin { Default = 0, Cached = 1, Remote = 2 };

// What the fetch-completed handler receives.
struct ConfigResponse {
    ConfigOrigin origin = ConfigOrigin::Default;
};

struct RemoteConfigOptions {
    // `https://`, `http://` or `file://` (in any case); see default_config_url for the bundled file.
    // The configuration is fetched with GET, so a file on any web server can serve it.
    std::string url;
    // The last good response, kept between runs; empty means no cache.
    std::filesystem::path cache_file;
    std::chrono::milliseconds connect_timeout{3000};
    std::chrono::milliseconds total_timeout{5000};
    // A larger body aborts the transfer as soon as it crosses this size.
    std::size_t max_body_bytes = 64 * 1024;
};

// The file:// address of a file (made absolute, with anything but plain path characters percent-encoded).
std::string file_url(const std::filesystem::path& file);

// An address as a player or publisher writes it: one with a scheme (`https://`, `file://`, ...) as it is,
// anything else a file's path, made its file:// address.
std::string config_address(const std::string& source);

// The file:// address of the bundled default configuration in `assets_dir`.
std::string default_config_url(const std::filesystem::path& assets_dir);

// Fetches the app's key -> value configuration over HTTP(S) or from a file, keeps the last good response on
// disk and offers typed reads. fetch() works on a worker thread (in the browser, through the browser's own
// fetch) and hands the outcome to the main thread through the post function; values, origin() and the
// reads belong to the main thread.
class RemoteConfig {
  public:
    using Attributes = std::map<std::string, std::string>;
    using PostToMain = std::function<void(std::function<void()>)>;
    using CompletedHandler = std::function<void(const ConfigResponse&)>;

    // `post` runs a function on the main thread later (the engine's main-thread queue); `log` outlives this.
    RemoteConfig(RemoteConfigOptions options, PostToMain post, engine::Log& log);
    // Cancels a fetch in flight and joins the worker; an outcome already posted is dropped, never delivered.
    ~RemoteConfig();
    RemoteConfig(const RemoteConfig&) = delete;
    RemoteConfig& operator=(const RemoteConfig&) = delete;

    // Starts a fetch; on the main thread it then sets the values and origin and calls `on_completed`.
    // Returns false (and logs) when a fetch is still in flight.
    bool fetch(const Attributes& user_attributes, const Attributes& app_attributes,
               CompletedHandler on_completed);
    // The same fetch on the calling thread, applied before it returns (for tests and tools).
    ConfigResponse fetch_now(const Attributes& user_attributes, const Attributes& app_attributes);
    // True from fetch() until its outcome has been applied on the main thread.
    bool fetch_in_flight() const { return state_->in_flight.load(); }

    ConfigOrigin origin() const { return state_->origin; }
    // Every key -> value on offer (an object; empty until a fetch has been applied).
    const nlohmann::json& values() const { return state_->values; }

    // Typed reads; an absent key or a value of another JSON type gives `fallback`. Strict on purpose:
    // get_bool takes only true/false (not 0/1), get_int only integer values that fit an int (not 2.0),
    // get_string only strings; get_float takes any JSON number.
    bool get_bool(std::string_view key, bool fallback) const;
    int get_int(std::string_view key, int fallback) const;
    float get_float(std::string_view key, float fallback) const;
    std::string get_string(std::string_view key, std::string fallback) const;

  private:
    struct State {
        ConfigOrigin origin = ConfigOrigin::Default;
        nlohmann::json values = nlohmann::json::object();
        std::atomic<bool> in_flight{false};
    };
    struct Outcome;
    // What a fetch starts from: the cached response and its validator (remote_config_transport.h).
    struct Request;
    struct Download;
    // The fetch in flight, of the desktop's or the browser's transport.
    struct Transport;
    static std::shared_ptr<Transport> make_transport(RemoteConfig& client);

    Request prepare(compat::stop_token stop) const;
    // The download's answer, the cache or nothing: the outcome, with its one log line when it failed.
    Outcome conclude(Request request, Download got, compat::stop_token stop) const;
    // prepare, the transport's download on this thread, conclude.
    Outcome run(const std::string& query, compat::stop_token stop) const;
    Download download(const std::string& query, const std::string& etag, compat::stop_token stop) const;
    // Posts the outcome to the main thread, where it is applied and `on_completed` called.
    void hand_over(Outcome outcome, CompletedHandler on_completed) const;
    void save_cache(const std::string& body, const std::string& etag) const;
    const nlohmann::json* find(std::string_view key) const;

    RemoteConfigOptions options_;
    PostToMain post_;
    engine::Log& log_;
    // Shared with posted closures through a weak pointer, so a closure that outlives this object does
    // nothing.
    std::shared_ptr<State> state_;
    std::shared_ptr<Transport> transport_;
};

}  // namespace limo::adnet

/*
 * Runs RemoteConfig against a local HTTP server, file addresses and a cache file on disk, and
 * checks where its values come from (Remote, Cached or Default), what the typed reads return and
 * what is logged. A typical test programs the fixture's server, builds a client on the fixture's
 * cache path, fetches, then looks at the origin, the reads, the cache file and the captured log.
 * Clients made in one test share that cache file and log, so order matters: an earlier good fetch
 * turns a later failure from Default into Cached. Most tests use the blocking fetch_now; the last
 * three use fetch with a queue drained by hand, to pin down threads and lifetimes.
 */
#include "platform/adnet/remote_config.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>
#include <httplib.h>

#include "tests/support/config_server.h"

namespace limo::adnet {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

// Binary mode keeps the bytes as they are, so the text can be compared with a response body
// exactly. A file that cannot be opened reads as an empty string, so tests that expect no file ask
// exists instead.
std::string read_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The stream is a temporary, so it is flushed and closed at the end of the statement, before a
// client can read the file. It replaces earlier contents but creates no folder: the parent must
// exist.
void write_text(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

using limo::testing::closed_port;

// Stands in for the engine's main-thread queue: the worker posts, the test thread drains.
class MainQueue {
  public:
    // Stores the posting thread's id under the same lock as the function, so posted_by() names the
    // thread of the latest post.
    void post(std::function<void()> fn) {
        {
            std::lock_guard lock(mutex_);
            posted_by_ = std::this_thread::get_id();
            queue_.push_back(std::move(fn));
        }
        // The notification comes after the lock is released, so a woken waiter does not at once
        // block on the mutex.
        changed_.notify_all();
    }
    // Returns true once something is queued and false on timeout. The condition is also tested
    // before sleeping, so a post made before the call is not missed. Nothing is taken off the
    // queue.
    bool wait_for_work(std::chrono::seconds timeout = 20s) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, timeout, [&] { return !queue_.empty(); });
    }
    // Runs on the calling thread all that was queued when it was called, in posting order, and
    // returns how many functions that was.
    std::size_t drain() {
        std::deque<std::function<void()>> work;
        {
            std::lock_guard lock(mutex_);
            // The queue is swapped out under the lock and run without it, so a function may call
            // post() itself without a deadlock; what it posts waits for the next drain.
            work.swap(queue_);
        }
        for (auto& fn : work) fn();
        return work.size();
    }
    std::thread::id posted_by() {
        std::lock_guard lock(mutex_);
        return posted_by_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> queue_;
    std::thread::id posted_by_;
};

// Gives each test its own folder, captured log and server. Clients are locals of the test bodies,
// so they are gone before TearDown stops the server and deletes the folder.
class RemoteConfigTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test name keep tests that run in parallel out of each other's
        // folders. The removal that follows clears what an earlier run with the same id may have
        // left.
        folder_ = std::filesystem::temp_directory_path() /
                  ("limo-adnet-" + std::to_string(::getpid()) + "-" + info->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        log_.start_capture();
        // A fatal failure here makes gtest skip the test body, so no test runs against a server
        // without a port.
        ASSERT_GT(server_.port(), 0);
    }

    void TearDown() override {
        server_.stop();
        std::filesystem::remove_all(folder_);
    }

    // SetUp does not create the "data" folder. A good fetch has to create it, and a test that
    // plants a cache file first must do so itself.
    std::filesystem::path cache_file() const { return folder_ / "data" / "remote-config-cache.json"; }

    // Sets only the address and the cache path; size cap and timeouts stay at the defaults unless
    // a test changes them in the result.
    RemoteConfigOptions options(std::string url) const {
        RemoteConfigOptions result;
        result.url = std::move(url);
        result.cache_file = cache_file();
        return result;
    }

    // A client whose posted work runs at once on the posting thread; enough wherever only fetch_now is used.
    std::unique_ptr<RemoteConfig> client(RemoteConfigOptions opts) {
        return std::make_unique<RemoteConfig>(
            std::move(opts), [](std::function<void()> fn) { fn(); }, log_);
    }

    // Looks for the text within any line captured since the last clear_captured(), so a loop over
    // several cases must clear the log first or an earlier case's line would match.
    bool logged(const std::string& part) const {
        for (const auto& line : log_.captured())
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    std::filesystem::path folder_;
    engine::Log log_;
    limo::testing::ConfigServer server_;
};

// The server answers GET only, with 405 to a POST, as a file on a static web host does.
TEST_F(RemoteConfigTest, FullResponseIsRemoteReadableAndCached) {
    const std::string body = R"({"AdsOnSetting":true,"PrioritySetting":2,"BannerId":"banner-7","Scale":1.5})";
    server_.respond_with(body);
    auto config = client(options(server_.url()));

    // The value holds a space, an ampersand and an equals sign. Sent unencoded, it would split
    // into further parameters, which the count of 2 below would show.
    ConfigResponse response = config->fetch_now({{"player", "p 1&x=y"}}, {{"version", "1.0"}});

    EXPECT_EQ(response.origin, ConfigOrigin::Remote);
    EXPECT_EQ(config->origin(), ConfigOrigin::Remote);
    EXPECT_TRUE(config->get_bool("AdsOnSetting", false));
    EXPECT_EQ(config->get_int("PrioritySetting", 0), 2);
    EXPECT_EQ(config->get_string("BannerId", ""), "banner-7");
    EXPECT_FLOAT_EQ(config->get_float("Scale", 0.0f), 1.5f);
    // The cache holds the body byte for byte, not a rewritten form of the parsed JSON.
    EXPECT_EQ(read_text(cache_file()), body);
    EXPECT_FALSE(std::filesystem::exists(cache_file().string() + ".tmp"));
    EXPECT_TRUE(log_.captured().empty()) << "a good fetch logs nothing of its own";

    const httplib::Request last_request = server_.last_request();
    EXPECT_EQ(last_request.method, "GET");
    EXPECT_EQ(last_request.body, "");
    EXPECT_EQ(last_request.params.size(), 2u);
    EXPECT_EQ(last_request.get_param_value("user.player"), "p 1&x=y");
    EXPECT_EQ(last_request.get_param_value("app.version"), "1.0");
    EXPECT_FALSE(last_request.has_header("If-None-Match")) << "no validator without a cached response";

    // With no attributes the address is asked for as it is.
    EXPECT_EQ(config->fetch_now({}, {}).origin, ConfigOrigin::Remote);
    // The target has no trailing question mark and nothing left over from the attributes of the
    // first fetch.
    EXPECT_EQ(server_.last_request().target, "/config");
}

// The server names each response with an ETag; the next fetch asks whether it still holds, and a 304 is a
// fresh answer from the server with the cached values.
TEST_F(RemoteConfigTest, UnchangedResponseIsAnsweredWith304AndIsRemote) {
    // The handler runs on a server thread while the test changes the body and the tag, hence the
    // mutex. The counter is read without that lock, so it is atomic.
    std::atomic<int> full_answers{0};
    std::string current_body = R"({"PrioritySetting":1})";
    std::string current_tag = "\"v1\"";
    std::mutex mutex;
    server_.respond([&](const httplib::Request& request, httplib::Response& response) {
        std::lock_guard lock(mutex);
        response.set_header("ETag", current_tag);
        // A request without the header yields an empty value here, which differs from the quoted
        // tag, so a first fetch gets the full body.
        if (request.get_header_value("If-None-Match") == current_tag) {
            response.status = 304;
            return;
        }
        ++full_answers;
        response.set_content(current_body, "application/json");
    });

    // This client is a temporary and is gone after the statement, so the next one can know the tag
    // only from disk.
    EXPECT_EQ(client(options(server_.url()))->fetch_now({}, {}).origin, ConfigOrigin::Remote);
    EXPECT_EQ(full_answers, 1);

    auto next_run = client(options(server_.url()));
    EXPECT_EQ(next_run->fetch_now({}, {}).origin, ConfigOrigin::Remote);
    EXPECT_EQ(server_.last_request().get_header_value("If-None-Match"), "\"v1\"");
    EXPECT_EQ(full_answers, 1) << "the unchanged response came again";
    EXPECT_EQ(next_run->get_int("PrioritySetting", 0), 1);

    {
        std::lock_guard lock(mutex);
        current_body = R"({"PrioritySetting":2})";
        current_tag = "\"v2\"";
    }
    // The client still offers "v1" while the server now holds "v2", so the full body comes and the
    // counter goes from 1 to 2.
    EXPECT_EQ(next_run->fetch_now({}, {}).origin, ConfigOrigin::Remote);
    EXPECT_EQ(next_run->get_int("PrioritySetting", 0), 2);
    EXPECT_EQ(read_text(cache_file()), current_body);
    // A new client once more: it sends "v2" from disk and gets a 304, so the counter stays at 2.
    // This shows that the second body replaced the first one's tag as well.
    EXPECT_EQ(client(options(server_.url()))->fetch_now({}, {}).origin, ConfigOrigin::Remote);
    EXPECT_EQ(server_.last_request().get_header_value("If-None-Match"), "\"v2\"");
    EXPECT_EQ(full_answers, 2);
    EXPECT_TRUE(log_.captured().empty());

    // Without a usable cached response no validator is sent, and a 304 then is no answer.
    write_text(cache_file(), "[damaged");
    server_.respond_with("", 304);
    auto damaged = client(options(server_.url()));
    EXPECT_EQ(damaged->fetch_now({}, {}).origin, ConfigOrigin::Default);
    EXPECT_FALSE(server_.last_request().has_header("If-None-Match"));
    EXPECT_TRUE(logged("fetch failed (HTTP status 304)"));
}

// The server's answer carries 2 and the file's 3, so the value read tells which source was used.
// The clients share one cache, so a scheme that was refused after the first case would show as
// Cached, not Remote.
TEST_F(RemoteConfigTest, SchemesAreTakenInAnyCase) {
    server_.respond_with(R"({"PrioritySetting":2})");
    std::filesystem::create_directories(folder_ / "assets");
    write_text(folder_ / "assets" / "remote-config.json", R"({"PrioritySetting":3})");
    const std::string file = default_config_url(folder_ / "assets").substr(std::string("file").size());
    const std::string http = server_.url().substr(std::string("http").size());
    const struct {
        std::string url;
        int priority;
    } cases[] = {
        {"http" + http, 2}, {"HTTP" + http, 2}, {"Http" + http, 2}, {"file" + file, 3}, {"FILE" + file, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        auto config = client(options(c.url));
        EXPECT_EQ(config->fetch_now({}, {}).origin, ConfigOrigin::Remote);
        EXPECT_EQ(config->get_int("PrioritySetting", 0), c.priority);
    }
    EXPECT_TRUE(log_.captured().empty());
}

// An object without keys is a valid answer and not a failure: the origin is Remote, the body is
// cached, and each read gives the caller's fallback.
TEST_F(RemoteConfigTest, EmptyObjectIsRemoteWithEveryReadFallingBack) {
    server_.respond_with("{}");
    auto config = client(options(server_.url()));

    EXPECT_EQ(config->fetch_now({}, {}).origin, ConfigOrigin::Remote);
    EXPECT_FALSE(config->get_bool("AdsOnSetting", false));
    EXPECT_EQ(config->get_int("PrioritySetting", 0), 0);
    EXPECT_EQ(config->get_string("BannerId", ""), "");
    EXPECT_EQ(read_text(cache_file()), "{}");
}

TEST_F(RemoteConfigTest, ServerDownGivesDefaultBeforeAnyGoodFetchAndCachedAfterOne) {
    // Nothing answers at this port, so the fetch fails before there is any HTTP status.
    const std::string down = "http://127.0.0.1:" + std::to_string(closed_port()) + "/config";
    {
        auto config = client(options(down));
        EXPECT_EQ(config->fetch_now({}, {}).origin, ConfigOrigin::Default);
        EXPECT_EQ(config->get_int("PrioritySetting", -1), -1);
        EXPECT_TRUE(logged("Remote config: fetch failed ("));
        EXPECT_TRUE(logged("); using default values"));
    }
    server_.respond_with(R"({"PrioritySetting":1})");
    // This good fetch writes the shared cache file, which is what the client below falls back on.
    EXPECT_EQ(client(options(server_.url()))->fetch_now({}, {}).origin, ConfigOrigin::Remote);

    // Drops the lines of the first failure, so the count of one below covers only the client built
    // next.
    log_.clear_captured();
    auto next_run = client(options(down));
    EXPECT_EQ(next_run->fetch_now({}, {}).origin, ConfigOrigin::Cached);
    EXPECT_EQ(next_run->origin(), ConfigOrigin::Cached);
    EXPECT_EQ(next_run->get_int("PrioritySetting", 0), 1);
    ASSERT_EQ(log_.captured().size(), 1u);
    EXPECT_NE(log_.captured()[0].find("); using cached values"), std::string::npos) << log_.captured()[0];
}

// One failing answer; reason is the text expected between the parentheses of the "fetch failed"
// line.
struct BadResponse {
    const char* name;
    std::string body;
    int status;
    const char* reason;
};

TEST_F(RemoteConfigTest, BadResponsesFailToCachedOrDefault) {
    const std::vector<BadResponse> cases = {
        {"not JSON", "hello", 200, "response is not JSON"},
        {"array", "[1,2,3]", 200, "response is not a JSON object"},
        {"number", "42", 200, "response is not a JSON object"},
        {"server error", R"({"PrioritySetting":9})", 500, "HTTP status 500"},
        {"not found", R"({"PrioritySetting":9})", 404, "HTTP status 404"},
    };
    // The cache holds 1 while the bodies of the error statuses hold 9 in well-formed JSON. A
    // client that took the body without heeding the status would return 9.
    const std::string good_cache = R"({"PrioritySetting":1})";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server_.respond_with(c.body, c.status);
        // Each answer is tried without a cache file and then with one. Removing the cache folder
        // first keeps one round's file from deciding the next round's origin.
        for (bool primed : {false, true}) {
            std::filesystem::remove_all(cache_file().parent_path());
            if (primed) {
                std::filesystem::create_directories(cache_file().parent_path());
                write_text(cache_file(), good_cache);
            }
            log_.clear_captured();
            auto config = client(options(server_.url()));

            ConfigOrigin origin = config->fetch_now({}, {}).origin;

            EXPECT_EQ(origin, primed ? ConfigOrigin::Cached : ConfigOrigin::Default);
            EXPECT_EQ(config->get_int("PrioritySetting", 0), primed ? 1 : 0);
            EXPECT_TRUE(logged(std::string("fetch failed (") + c.reason + ")")) << c.reason;
            // A failed fetch logs a single line, with or without a cache to fall back on.
            EXPECT_EQ(log_.captured().size(), 1u);
            if (primed)
                EXPECT_EQ(read_text(cache_file()), good_cache)
                    << "a failed fetch keeps the last good response";
            else
                EXPECT_FALSE(std::filesystem::exists(cache_file()));
        }
    }
}

// A cache that is not a small regular file holding a JSON object is read at most up to the cap, and is
// damaged: one line, then the defaults.
TEST_F(RemoteConfigTest, DamagedCacheFileGivesDefault) {
    // Each case plants its own kind of bad file through make. The reason is compared as part of
    // the whole log line, so a change of wording in the client has to be made here too.
    const auto cache = cache_file();
    const struct {
        const char* name;
        std::function<void()> make;
        const char* reason;
    } cases[] = {
        {"cut short", [&] { write_text(cache, "{\"PrioritySetting\":"); }, "not a JSON object"},
        {"an array", [&] { write_text(cache, "[1]"); }, "not a JSON object"},
        {"larger than the cap",
         [&] { write_text(cache, "{\"PrioritySetting\":1}" + std::string(64 * 1024, ' ')); },
         "larger than 64 KiB"},
        {"endless device", [&] { std::filesystem::create_symlink("/dev/zero", cache); },
         "not a regular file"},
        {"pipe with no writer", [&] { ASSERT_EQ(::mkfifo(cache.c_str(), 0600), 0); }, "not a regular file"},
        {"folder", [&] { std::filesystem::create_directory(cache); }, "not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the previous case's entry whatever its kind. For the symbolic link that is the
        // link itself and not the device behind it.
        std::filesystem::remove_all(cache.parent_path());
        std::filesystem::create_directories(cache.parent_path());
        c.make();
        // Cleared before the client is built, so that a line logged during construction is counted
        // too.
        log_.clear_captured();
        auto config = client(options("http://127.0.0.1:" + std::to_string(closed_port()) + "/config"));

        EXPECT_EQ(config->fetch_now({}, {}).origin, ConfigOrigin::Default);
        EXPECT_EQ(config->get_int("PrioritySetting", 0), 0);
        const auto lines = log_.captured();
        // A fatal check, because the two lines are indexed next: the damaged cache comes first,
        // then the failed fetch.
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0], "Remote config: the cache file " + cache.string() + " is damaged (" + c.reason +
                                "); ignoring it");
        EXPECT_NE(lines[1].find("; using default values"), std::string::npos) << lines[1];
    }
}

TEST_F(RemoteConfigTest, TempFileOfAKilledWriteIsRemoved) {
    std::filesystem::create_directories(cache_file().parent_path());
    write_text(cache_file(), R"({"PrioritySetting":1})");
    const std::string temp = cache_file().string() + ".tmp";
    write_text(temp, R"({"Priority)");
    auto config = client(options("http://127.0.0.1:" + std::to_string(closed_port()) + "/config"));
    // Checked before any fetch, so building the client is what removes the leftover. The complete
    // cache file beside it stays and serves the fetch below.
    EXPECT_FALSE(std::filesystem::exists(temp));
    EXPECT_EQ(config->fetch_now({}, {}).origin, ConfigOrigin::Cached);
    EXPECT_EQ(config->get_int("PrioritySetting", 0), 1);
}

TEST_F(RemoteConfigTest, SizeCapIsInclusive) {
    RemoteConfigOptions opts = options(server_.url());
    opts.max_body_bytes = 1024;
    // The order matters. The 1024-byte body is accepted and cached first, so the 1025-byte one,
    // when refused, falls back to Cached and not to Default.
    for (std::size_t size : {std::size_t{1024}, std::size_t{1025}}) {
        SCOPED_TRACE(size);
        std::string body = R"({"PrioritySetting":2})";
        // The object is 21 bytes long, so 1003 or 1004 spaces are added. Trailing spaces are valid
        // JSON, which leaves the size as the only difference between the rounds.
        body.append(size - body.size(), ' ');
        server_.respond_with(body);
        auto config = client(opts);
        EXPECT_EQ(config->fetch_now({}, {}).origin,
                  size <= 1024 ? ConfigOrigin::Remote : ConfigOrigin::Cached);
    }
    EXPECT_TRUE(logged("fetch failed (response larger than 1 KiB)"));
}

// The size must be checked as data arrives. With chunks of 16 KiB the 64 KiB cap is filled by four
// and passed by the fifth, while the server is ready to send 16384 of them.
TEST_F(RemoteConfigTest, OversizedStreamIsAbortedWhileReceiving) {
    constexpr std::size_t kChunk = 16 * 1024;
    constexpr std::size_t kTotal = 256 * 1024 * 1024;  // far beyond what socket buffers could swallow
    std::atomic<std::size_t> sent{0};
    std::atomic<bool> finished{false};
    server_.respond([&](const httplib::Request&, httplib::Response& response) {
        response.set_chunked_content_provider("application/json", [&](size_t, httplib::DataSink& sink) {
            static const std::string chunk = "[" + std::string(kChunk - 1, ' ');
            // The write fails once the client has closed the connection. Returning false then ends
            // the response, and finished stays false.
            if (!sink.write(chunk.data(), chunk.size())) return false;
            sent += chunk.size();
            if (sent >= kTotal) {
                finished = true;
                sink.done();
            }
            return true;
        });
    });
    auto config = client(options(server_.url()));

    EXPECT_EQ(config->fetch_now({}, {}).origin, ConfigOrigin::Default);
    EXPECT_TRUE(logged("fetch failed (response larger than 64 KiB); using default values"));
    EXPECT_FALSE(std::filesystem::exists(cache_file()));
    // The handler holds references to sent and finished, so the server is stopped while both still
    // exist.
    server_.stop();
    EXPECT_FALSE(finished) << "the server could send everything: the client kept reading past the cap";
    EXPECT_LT(sent.load(), kTotal);
}

TEST_F(RemoteConfigTest, StalledResponseTimesOut) {
    server_.respond([this](const httplib::Request&, httplib::Response& response) {
        response.set_chunked_content_provider(
            "application/json", [this](size_t offset, httplib::DataSink& sink) {
                // The first call sends five bytes of an unfinished object, so connecting and the
                // start of the body succeed and only the limit on the whole transfer can end the
                // fetch.
                if (offset == 0) return sink.write("{\"a\":", 5);
                // The handler keeps a server thread busy, so it watches stopping(); without that
                // the stop in TearDown could wait for it forever.
                while (!server_.stopping())
                    std::this_thread::sleep_for(5ms);  // never finishes while the test runs
                return false;
            });
    });
    RemoteConfigOptions opts = options(server_.url());
    opts.connect_timeout = 300ms;
    // 300 ms is short enough for a quick test and appears in the log as 0.3 s.
    opts.total_timeout = 300ms;
    auto config = client(opts);

    EXPECT_EQ(config->fetch_now({}, {}).origin, ConfigOrigin::Default);
    EXPECT_TRUE(logged("Remote config: fetch failed (timeout after 0.3 s); using default values"));
}

// Without options of its own the client takes a 64 KiB answer and refuses a larger one.
TEST_F(RemoteConfigTest, TheDefaultSizeCapIsSixtyFourKiB) {
    // As in SizeCapIsInclusive, the accepted 65536-byte body fills the cache that the refused
    // 65537-byte one falls back on.
    for (std::size_t size : {std::size_t{64 * 1024}, std::size_t{64 * 1024 + 1}}) {
        SCOPED_TRACE(size);
        std::string body = R"({"PrioritySetting":2})";
        body.append(size - body.size(), ' ');
        server_.respond_with(body);
        auto config = client(options(server_.url()));  // the default limits
        EXPECT_EQ(config->fetch_now({}, {}).origin,
                  size <= 64 * 1024 ? ConfigOrigin::Remote : ConfigOrigin::Cached);
    }
    EXPECT_TRUE(logged("fetch failed (response larger than 64 KiB)"));
}

// The embedded default is a file address beside the assets, read as a fresh answer; what it carries is
// checked against the game's key table by the ad layer's tests.
TEST_F(RemoteConfigTest, TheBundledDefaultIsAFileAddressReadAsFresh) {
    const char* source = std::getenv("LIMO_SOURCE_DIR");
    ASSERT_NE(source, nullptr) << "run through ctest, which sets LIMO_SOURCE_DIR";
    std::string url = default_config_url(std::filesystem::path(source) / "assets");
    // Three slashes mean an empty host followed by an absolute path.
    ASSERT_EQ(url.rfind("file:///", 0), 0u) << url;
    auto config = client(options(url));
    EXPECT_EQ(config->fetch_now({}, {}).origin, ConfigOrigin::Remote);
    // The 2 comes from the assets file in the source tree, so changing PrioritySetting there means
    // changing it here.
    EXPECT_EQ(config->get_int("PrioritySetting", 0), 2);
}

TEST_F(RemoteConfigTest, FileAddressesAreEncodedAndMissingFilesFail) {
    std::filesystem::path assets = folder_ / "with space";
    std::filesystem::create_directories(assets);
    write_text(assets / "remote-config.json", R"({"PrioritySetting":3})");
    std::string url = default_config_url(assets);
    // The space in the folder name must be written as %20 in the address, and the client must turn
    // it back to find the file.
    EXPECT_NE(url.find("with%20space/remote-config.json"), std::string::npos) << url;
    auto config = client(options(url));
    EXPECT_EQ(config->fetch_now({}, {}).origin, ConfigOrigin::Remote);
    EXPECT_EQ(config->get_int("PrioritySetting", 0), 3);

    std::filesystem::remove(assets / "remote-config.json");
    // A cache file left by the good fetch would make the next result Cached, so it is removed
    // along with the source.
    std::filesystem::remove(cache_file());
    EXPECT_EQ(config->fetch_now({}, {}).origin, ConfigOrigin::Default);
    // The same client had read 3 a moment ago. A failed fetch without a usable cache drops the
    // earlier values, so the fallback 0 comes back.
    EXPECT_EQ(config->get_int("PrioritySetting", 0), 0);
    EXPECT_TRUE(logged("using default values"));
}

// A bare path is not taken for a file address. The expected text leaves out the closing
// parenthesis because the line goes on after these words.
TEST_F(RemoteConfigTest, UnsupportedSchemeFails) {
    for (const char* url : {"ftp://127.0.0.1/config", "gopher://x", "/etc/hostname", ""}) {
        SCOPED_TRACE(url);
        log_.clear_captured();
        EXPECT_EQ(client(options(url))->fetch_now({}, {}).origin, ConfigOrigin::Default);
        EXPECT_TRUE(logged("fetch failed (unsupported address"));
    }
}

TEST_F(RemoteConfigTest, ReadsOfTheWrongTypeReturnTheFallback) {
    server_.respond_with(
        R"({"flag":true,"one":1,"zero":0,"count":7,"negative":-3,"whole_float":2.0,"float":1.5,
                     "huge":10000000000,"text":"7","null":null,"list":[true],"object":{"a":1}})");
    auto config = client(options(server_.url()));
    ASSERT_EQ(config->fetch_now({}, {}).origin, ConfigOrigin::Remote);

    // The fallback is chosen to expose a loose conversion: "one" falls back to false although a
    // nonzero number would convert to true, and "zero" falls back to true.
    struct BoolCase {
        const char* key;
        bool fallback;
        bool expected;
    };
    for (auto [key, fallback, expected] : std::vector<BoolCase>{{"flag", false, true},
                                                                {"one", false, false},
                                                                {"zero", true, true},
                                                                {"text", true, true},
                                                                {"null", true, true},
                                                                {"list", true, true},
                                                                {"missing", true, true}})
        EXPECT_EQ(config->get_bool(key, fallback), expected) << key;

    // A number counts as an integer only if it is whole and fits an int: 2.0 gives 2, while 1.5 is
    // not rounded and 10000000000, above the maximum of 2147483647, is not cut down.
    struct IntCase {
        const char* key;
        int expected;
    };
    for (auto [key, expected] : std::vector<IntCase>{{"count", 7},
                                                     {"negative", -3},
                                                     {"zero", 0},
                                                     {"whole_float", 2},  // 2.0: a whole number
                                                     {"float", -1},
                                                     {"huge", -1},
                                                     {"flag", -1},
                                                     {"text", -1},
                                                     {"null", -1},
                                                     {"object", -1},
                                                     {"missing", -1}})
        EXPECT_EQ(config->get_int(key, -1), expected) << key;

    // Whole numbers are accepted as floats, so 7 reads as 7.0, but booleans and numeric text are
    // not.
    struct FloatCase {
        const char* key;
        float expected;
    };
    for (auto [key, expected] : std::vector<FloatCase>{{"float", 1.5f},
                                                       {"whole_float", 2.0f},
                                                       {"count", 7.0f},
                                                       {"flag", -1.0f},
                                                       {"text", -1.0f},
                                                       {"null", -1.0f},
                                                       {"missing", -1.0f}})
        EXPECT_FLOAT_EQ(config->get_float(key, -1.0f), expected) << key;

    // Numbers and booleans are not turned into text: the string "7" is returned, while the number
    // 7 under "count" gives the fallback.
    struct StringCase {
        const char* key;
        const char* expected;
    };
    for (auto [key, expected] : std::vector<StringCase>{{"text", "7"},
                                                        {"count", "fb"},
                                                        {"flag", "fb"},
                                                        {"null", "fb"},
                                                        {"list", "fb"},
                                                        {"object", "fb"},
                                                        {"missing", "fb"}})
        EXPECT_EQ(config->get_string(key, "fb"), expected) << key;
}

TEST_F(RemoteConfigTest, OutcomeIsDeliveredOnTheMainThread) {
    server_.respond_with(R"({"PrioritySetting":2})");
    // Declared before the client so that it outlives it, since the worker may post up to the
    // moment the client is destroyed.
    MainQueue main;
    RemoteConfig config(
        options(server_.url()), [&](std::function<void()> fn) { main.post(std::move(fn)); }, log_);
    // Empty until the handler runs, which tells "not called yet" from any outcome.
    std::optional<ConfigResponse> received;
    std::thread::id ran_on;

    ASSERT_TRUE(config.fetch({}, {}, [&](const ConfigResponse& response) {
        received = response;
        ran_on = std::this_thread::get_id();
    }));
    EXPECT_TRUE(config.fetch_in_flight());
    // This does not depend on how fast the worker is: the fetch counts as in flight until its
    // outcome has been drained, even if the worker has already finished.
    EXPECT_FALSE(config.fetch({}, {}, nullptr)) << "one fetch at a time";
    ASSERT_TRUE(main.wait_for_work());

    EXPECT_NE(main.posted_by(), std::this_thread::get_id()) << "the fetch ran on a worker";
    EXPECT_FALSE(received.has_value()) << "the handler must wait for the main thread";
    EXPECT_EQ(config.origin(), ConfigOrigin::Default) << "values change only on the main thread";
    EXPECT_TRUE(config.fetch_in_flight());

    // One fetch posts one function, and running it changes the values, calls the handler and ends
    // the in-flight state.
    EXPECT_EQ(main.drain(), 1u);
    ASSERT_TRUE(received.has_value());
    EXPECT_EQ(received->origin, ConfigOrigin::Remote);
    EXPECT_EQ(ran_on, std::this_thread::get_id());
    EXPECT_EQ(config.get_int("PrioritySetting", 0), 2);
    EXPECT_FALSE(config.fetch_in_flight());

    // A second fetch after the first has been delivered goes ahead.
    server_.stop();
    ASSERT_TRUE(config.fetch({}, {}, [&](const ConfigResponse& response) { received = response; }));
    ASSERT_TRUE(main.wait_for_work());
    main.drain();
    // The variable still held Remote from the first fetch, so Cached also proves that the second
    // handler ran.
    EXPECT_EQ(received->origin, ConfigOrigin::Cached);
    EXPECT_EQ(config.get_int("PrioritySetting", 0), 2);
}

TEST_F(RemoteConfigTest, DestroyingTheClientCancelsAStalledFetch) {
    server_.respond([this](const httplib::Request&, httplib::Response& response) {
        // The response starts but its body never comes, so only cancelling can end the fetch
        // before its timeout.
        response.set_chunked_content_provider("application/json", [this](size_t, httplib::DataSink&) {
            while (!server_.stopping()) std::this_thread::sleep_for(5ms);
            return false;
        });
    });
    MainQueue main;
    bool called = false;
    {
        RemoteConfig config(
            options(server_.url()), [&](std::function<void()> fn) { main.post(std::move(fn)); }, log_);
        ASSERT_TRUE(config.fetch({}, {}, [&](const ConfigResponse&) { called = true; }));
        while (!server_.request_seen()) std::this_thread::sleep_for(1ms);
    }  // the destructor stops the transfer and joins the worker
    // Runs whatever the cancelled fetch may have posted; the handler must stay uncalled either
    // way.
    main.drain();
    EXPECT_FALSE(called);
}

TEST_F(RemoteConfigTest, OutcomePostedAfterTheClientIsGoneIsDropped) {
    server_.respond_with(R"({"PrioritySetting":2})");
    MainQueue main;
    bool called = false;
    {
        RemoteConfig config(
            options(server_.url()), [&](std::function<void()> fn) { main.post(std::move(fn)); }, log_);
        ASSERT_TRUE(config.fetch({}, {}, [&](const ConfigResponse&) { called = true; }));
        // Waits until the outcome is queued, so that the client is destroyed between the posting
        // and the drain.
        ASSERT_TRUE(main.wait_for_work());
    }
    // The queued function is still there and runs, but it must notice that the client has gone and
    // leave both client and handler alone.
    EXPECT_EQ(main.drain(), 1u);
    EXPECT_FALSE(called);
}

}  // namespace
}  // namespace limo::adnet

#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

struct sqlite3;

namespace limo::engine {
class Engine;
class Log;
}  // namespace limo::engine

namespace limo::adnet {

// One ad shown, or one click on an ad, as the networks reported it.
struct Impression {
    std::int64_t time = 0;  // seconds since 1970, UTC
    std::string event;      // "show" or "click"
    std::string network;    // "primary", "secondary", "video"
    std::string format;     // "banner", "rectangle", "interstitial", "rewarded-video", "video"
    std::string placement;  // where it was: a banner's anchor or layout position, "full-screen"
    std::string unit_id;
    double value = 0;  // what the network reported the impression is worth (0 for a click)
};

// The impression log: every ad shown or clicked, in a table of its own in the settings database, the
// newest 10,000 kept. An engine service; the ad screen records into it. A database that cannot take a row
// is reported with one log line and the log stops recording for the session; the game goes on.
class ImpressionLog {
  public:
    static constexpr std::int64_t kMostRows = 10000;
    using Clock = std::function<std::int64_t()>;

    explicit ImpressionLog(engine::Engine& engine);
    // Opens the log in the database at `path` (":memory:" for one of its own); `writing` false opens an
    // existing file for reading only and creates nothing.
    ImpressionLog(const std::filesystem::path& path, engine::Log& log, bool writing = true);
    ~ImpressionLog();
    ImpressionLog(const ImpressionLog&) = delete;
    ImpressionLog& operator=(const ImpressionLog&) = delete;

    // Records one row, stamped with the clock's time.
    void record(Impression row);
    // Every row, oldest first.
    std::vector<Impression> rows() const;
    void clear();
    bool is_open() const { return db_ != nullptr; }
    // Why the database could not be opened or read (not a regular file, not a database); empty when it could,
    // and when a log only for reading finds no file at all.
    const std::string& error() const { return error_; }
    // Replaces the wall clock (tests).
    void set_clock(Clock clock) { clock_ = std::move(clock); }

  private:
    void fail(const std::string& what);

    engine::Log& log_;
    sqlite3* db_ = nullptr;
    std::string error_;
    Clock clock_;
};

// Totals per day, network and format (shows, clicks, value), as a table or as CSV.
void write_ads_report(const std::vector<Impression>& rows, bool csv, std::ostream& out);

}  // namespace limo::adnet

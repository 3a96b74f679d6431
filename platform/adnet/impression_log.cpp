/*
 * Stores ad shows and clicks as rows of an SQLite table and sums them into a report by UTC day,
 * network and format. The constructor leaves db_ either open or null, and record(), rows() and
 * clear() take null to mean there is nothing to write or read. record() inserts a row and then
 * trims the table; a failed write ends in fail(), which sets db_ to null and so stops recording.
 * rows() returns the list that write_ads_report() takes, and the report itself needs no database.
 */
#include "platform/adnet/impression_log.h"

#include <sqlite3.h>

#include <ctime>
#include <map>
#include <tuple>

#include <fmt/format.h>

#include "platform/engine/engine.h"
#include "platform/engine/files.h"
#include "platform/engine/log.h"

namespace limo::adnet {

namespace {

// How long a statement waits for another connection's lock before it fails; the calling thread is
// blocked for up to these two seconds.
constexpr int kBusyTimeoutMs = 2000;

std::int64_t now_utc() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The UTC date, zero-padded so that sorting the text sorts the days. tm_year counts from 1900 and
// tm_mon from 0: 86400 gives year 70, month 0, day 2, hence "1970-01-02".
std::string day_of(std::int64_t time) {
    const std::time_t t = static_cast<std::time_t>(time);
    std::tm tm{};
    gmtime_r(&t, &tm);
    return fmt::format("{:04}-{:02}-{:02}", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

// A statement that finalises itself.
struct Statement {
    // Stays null when the SQL cannot be prepared. Binding to or stepping a null statement returns
    // an error code, so record() notices at its step, and finalising null does nothing.
    sqlite3_stmt* s = nullptr;
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &s, nullptr); }
    ~Statement() { sqlite3_finalize(s); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    // SQLITE_TRANSIENT makes SQLite copy the text, so `v` need not outlive the call.
    void text(int i, const std::string& v) { sqlite3_bind_text(s, i, v.c_str(), -1, SQLITE_TRANSIENT); }
};

// One text field of the CSV: quoted as RFC 4180 asks when it holds a comma, a quote or a line break, with
// any other control character (which RFC 4180 has no place for) as \xNN; one that a spreadsheet would take
// for a formula (a leading =, +, -, @, tab or carriage return) starts with a ' so it shows as the text it is.
std::string csv_field(std::string_view text) {
    std::string field;
    if (!text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos)
        field = "'";
    // Line breaks stay as they are because a quoted field may hold them. Quoting comes last, once
    // the field is complete: a,"b" becomes "a,""b""".
    for (char c : text) field += c == '\r' || c == '\n' ? std::string(1, c) : engine::escape_control({&c, 1});
    if (field.find_first_of(",\"\r\n") == std::string::npos) return field;
    std::string quoted = "\"";
    for (char c : field) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

// Copies the text at once, since SQLite's pointer is good only until the next step; a NULL column
// becomes an empty string.
std::string column_text(sqlite3_stmt* s, int i) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
    return text ? text : "";
}

}  // namespace

ImpressionLog::ImpressionLog(engine::Engine& engine) : ImpressionLog(engine.prefs().path(), engine.log()) {}

ImpressionLog::ImpressionLog(const std::filesystem::path& path, engine::Log& log, bool writing)
    : log_(log), clock_(now_utc) {
    // A pipe would stall the open until something writes into it.
    if (engine::is_there_but_not_a_file(path)) {
        error_ = "it is not a regular file";
        if (writing) fail("could not open " + path.string() + ": " + error_);
        return;
    }
    if (!writing && !std::filesystem::exists(path)) return;  // nothing recorded yet
    // Without SQLITE_OPEN_CREATE a reader cannot leave an empty database behind.
    const int flags = writing ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY;
    if (sqlite3_open_v2(path.string().c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        // A failed open usually still yields a handle, which holds the error text and must be
        // closed. The text is copied first, because it goes with the handle.
        error_ = db_ ? sqlite3_errmsg(db_) : "it cannot be opened";
        if (writing) fail("could not open " + path.string());
        // After fail() db_ is already null, and closing null does nothing.
        sqlite3_close(db_);
        db_ = nullptr;
        return;
    }
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    if (!writing) {
        // The first read: a file that is not a database fails here rather than reading as no rows.
        Statement probe(db_, "SELECT count(*) FROM sqlite_schema");
        if (!probe.s || sqlite3_step(probe.s) != SQLITE_ROW) {
            // The low byte is the primary result code; an extended code such as 267
            // (SQLITE_CORRUPT_VTAB) becomes 11, SQLITE_CORRUPT.
            const int code = sqlite3_errcode(db_) & 0xff;
            error_ = std::string(code == SQLITE_NOTADB || code == SQLITE_CORRUPT
                                     ? "it is not a store of the game's settings ("
                                     : "it cannot be read (") +
                     sqlite3_errmsg(db_) + ")";
            sqlite3_close(db_);
            db_ = nullptr;
        }
        return;
    }
    // Only a writer gets here, as a read-only connection could not create the table. AUTOINCREMENT
    // keeps ids rising even after clear(), so id order is the order of recording.
    if (sqlite3_exec(
            db_,
            "CREATE TABLE IF NOT EXISTS ad_impressions (id INTEGER PRIMARY KEY AUTOINCREMENT, "
            "time INTEGER NOT NULL, event TEXT NOT NULL, network TEXT NOT NULL, format TEXT NOT NULL, "
            "placement TEXT NOT NULL, unit_id TEXT NOT NULL, value REAL NOT NULL)",
            nullptr, nullptr, nullptr) != SQLITE_OK)
        fail("could not make its table");
}

ImpressionLog::~ImpressionLog() {
    sqlite3_close(db_);
}

void ImpressionLog::fail(const std::string& what) {
    // The message is built before db_ is set to null, because SQLite's error text is read through
    // it.
    log_.write(fmt::format("Impression log: {} ({}); nothing more is recorded this session", what,
                           db_ ? sqlite3_errmsg(db_) : "no database"));
    sqlite3_close(db_);
    db_ = nullptr;
}

void ImpressionLog::record(Impression row) {
    if (!db_) return;
    // Overwrites whatever time the caller filled in.
    row.time = clock_();
    Statement insert(db_,
                     "INSERT INTO ad_impressions (time, event, network, format, placement, unit_id, value) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?)");
    sqlite3_bind_int64(insert.s, 1, row.time);
    insert.text(2, row.event);
    insert.text(3, row.network);
    insert.text(4, row.format);
    insert.text(5, row.placement);
    insert.text(6, row.unit_id);
    sqlite3_bind_double(insert.s, 7, row.value);
    if (sqlite3_step(insert.s) != SQLITE_DONE) return fail("could not record an impression");
    // The oldest rows go once there are more than the log keeps.
    Statement trim(db_, "DELETE FROM ad_impressions WHERE id <= (SELECT MAX(id) FROM ad_impressions) - ?");
    // With a newest id of 10005 the bound is 5, so ids 6 to 10005 stay; up to id 10000 the bound
    // is zero or less and no row goes.
    sqlite3_bind_int64(trim.s, 1, kMostRows);
    if (sqlite3_step(trim.s) != SQLITE_DONE) fail("could not drop its oldest rows");
}

std::vector<Impression> ImpressionLog::rows() const {
    std::vector<Impression> out;
    if (!db_) return out;
    Statement select(db_,
                     "SELECT time, event, network, format, placement, unit_id, value FROM ad_impressions "
                     "ORDER BY id");
    if (!select.s) return out;  // a store without the table has no rows
    // Result columns count from 0, while bound parameters count from 1. The SELECT's column order
    // must match the field order of Impression.
    while (sqlite3_step(select.s) == SQLITE_ROW)
        out.push_back({sqlite3_column_int64(select.s, 0), column_text(select.s, 1), column_text(select.s, 2),
                       column_text(select.s, 3), column_text(select.s, 4), column_text(select.s, 5),
                       sqlite3_column_double(select.s, 6)});
    return out;
}

void ImpressionLog::clear() {
    if (db_ && sqlite3_exec(db_, "DELETE FROM ad_impressions", nullptr, nullptr, nullptr) != SQLITE_OK)
        fail("could not be cleared");
}

void write_ads_report(const std::vector<Impression>& rows, bool csv, std::ostream& out) {
    struct Totals {
        std::int64_t shows = 0, clicks = 0;
        double value = 0;
    };
    // The ordered map sorts the report by day, then network, then format.
    std::map<std::tuple<std::string, std::string, std::string>, Totals> totals;
    for (const Impression& r : rows) {
        Totals& t = totals[{day_of(r.time), r.network, r.format}];
        // Any event other than "click" counts as a show, and a click's value is left out. Two
        // shows worth 0.004 each and one click give 2, 1 and 0.008.
        if (r.event == "click") {
            ++t.clicks;
        } else {
            ++t.shows;
            t.value += r.value;
        }
    }
    if (csv) {
        out << "day,network,format,shows,clicks,value\n";
        for (const auto& [key, t] : totals) {
            const auto& [day, network, format] = key;
            out << fmt::format("{},{},{},{},{},{:.6f}\n", csv_field(day), csv_field(network),
                               csv_field(format), t.shows, t.clicks, t.value);
        }
        return;
    }
    // Only the table has this sentence; a CSV without rows is just its header line.
    if (totals.empty()) {
        out << "No ads shown yet.\n";
        return;
    }
    // The widths must match those of the rows below; 9 and 14 just fit "secondary" and
    // "rewarded-video".
    out << fmt::format("{:<10}  {:<9}  {:<14}  {:>7}  {:>6}  {:>10}\n", "day", "network", "format", "shows",
                       "clicks", "value");
    for (const auto& [key, t] : totals) {
        const auto& [day, network, format] = key;
        out << fmt::format("{:<10}  {:<9}  {:<14}  {:>7}  {:>6}  {:>10.4f}\n", day,
                           engine::escape_control(network), engine::escape_control(format), t.shows, t.clicks,
                           t.value);
    }
}

}  // namespace limo::adnet

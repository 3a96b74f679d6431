#include "platform/engine/prefs.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <system_error>

#include "platform/engine/log.h"

namespace limo::engine {
namespace {

namespace fs = std::filesystem;

constexpr const char* kMemoryPath = ":memory:";
// Long enough to ride out another connection's single write, short enough not to stall a frame for long.
constexpr int kBusyTimeoutMs = 250;

// Leaves a cached statement reset and unbound on every way out of a call, so no read stays open and no
// key is remembered between calls.
class StatementScope {
  public:
    explicit StatementScope(sqlite3_stmt* statement) : statement_(statement) {}
    ~StatementScope() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    StatementScope(const StatementScope&) = delete;
    StatementScope& operator=(const StatementScope&) = delete;

  private:
    sqlite3_stmt* statement_;
};

bool is_damage(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// An empty view may carry a null pointer, which SQLite would bind as NULL instead of the empty text.
int bind_text(sqlite3_stmt* statement, int index, std::string_view text) {
    return sqlite3_bind_text64(statement, index, text.empty() ? "" : text.data(), text.size(), SQLITE_STATIC,
                               SQLITE_UTF8);
}

std::string quoted(const fs::path& path) {
    return fmt::format("'{}'", path.string());
}

// A name beside `path` that neither the moved file nor its -wal/-shm companions would overwrite.
fs::path damaged_name(const fs::path& path) {
    using namespace std::chrono;
    const auto now = duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
    const std::string base = path.string() + ".damaged-" + std::to_string(now);
    std::string candidate = base;
    std::error_code ec;
    for (int n = 1; fs::exists(candidate, ec) || fs::exists(candidate + "-wal", ec) ||
                    fs::exists(candidate + "-shm", ec);
         ++n) {
        candidate = base + "-" + std::to_string(n);
    }
    return candidate;
}

}  // namespace

Prefs::Prefs(const std::filesystem::path& path, Log& log) : path_(path), log_(log) {
    const bool in_memory = path_ == kMemoryPath;
    if (!in_memory && path_.has_parent_path()) {
        // A failure here shows up, with a clearer message, when the store is opened.
        std::error_code ec;
        fs::create_directories(path_.parent_path(), ec);
    }
    std::string error;
    switch (open_store(in_memory ? std::string(kMemoryPath) : path_.string(), error)) {
        case OpenResult::ok:
            return;
        case OpenResult::damaged:
            if (!in_memory) {
                start_fresh_after_damage(error);
                return;
            }
            [[fallthrough]];
        case OpenResult::failed:
            fall_back_to_memory("Prefs: cannot open the store " + quoted(path_) + " (" + error +
                                "); settings last only until the game closes");
            return;
    }
}

Prefs::~Prefs() {
    close_store();
}

Prefs::OpenResult Prefs::open_store(const std::string& target, std::string& error) {
    int code = sqlite3_open_v2(target.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    const auto fail = [&](int failed_code, std::string message) {
        error =
            message.empty() ? (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(failed_code)) : std::move(message);
        close_store();
        return is_damage(failed_code) ? OpenResult::damaged : OpenResult::failed;
    };
    if (code != SQLITE_OK) return fail(code, {});
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);

    // Until the file is known to be ours nothing may change it: a file moved aside must be kept exactly as
    // found, and closing would otherwise delete a journal whose header SQLite does not accept.
    int persist_wal = 1;
    sqlite3_file_control(db_, "main", SQLITE_FCNTL_PERSIST_WAL, &persist_wal);

    // The first read of the file: garbage fails here as "not a database", broken pages (a truncated copy,
    // a torn disk write) as corruption or as rows that are not "ok".
    sqlite3_stmt* check = nullptr;
    code = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr);
    if (code != SQLITE_OK) return fail(code, {});
    std::string problem;
    while ((code = sqlite3_step(check)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        const std::string row = text ? text : "";
        if (row != "ok" && problem.empty()) problem = row;
    }
    sqlite3_finalize(check);
    if (code != SQLITE_DONE) return fail(code, {});
    if (!problem.empty()) return fail(SQLITE_CORRUPT, problem);

    // Another program's table of the same name makes the file no store of ours.
    sqlite3_stmt* probe = nullptr;
    code = sqlite3_prepare_v2(db_, "SELECT 1 FROM sqlite_schema WHERE name = 'prefs'", -1, &probe, nullptr);
    if (code != SQLITE_OK) return fail(code, {});
    code = sqlite3_step(probe);
    sqlite3_finalize(probe);
    if (code != SQLITE_ROW && code != SQLITE_DONE) return fail(code, {});
    const bool table_exists = code == SQLITE_ROW;
    if (table_exists && (code = prepare_statements()) != SQLITE_OK) {
        return fail(code == SQLITE_ERROR ? SQLITE_CORRUPT : code,
                    code == SQLITE_ERROR
                        ? std::string("table prefs has another layout: ") + sqlite3_errmsg(db_)
                        : std::string());
    }

    code = sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) return fail(code, {});
    code = sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) return fail(code, {});
    if (!table_exists) {
        // The value column has no declared type, so each value keeps the storage class it was written with.
        code = sqlite3_exec(db_, "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value)",
                            nullptr, nullptr, nullptr);
        if (code != SQLITE_OK) return fail(code, {});
        code = prepare_statements();
        if (code != SQLITE_OK) return fail(code, {});
    }
    persist_wal = 0;
    sqlite3_file_control(db_, "main", SQLITE_FCNTL_PERSIST_WAL, &persist_wal);
    return OpenResult::ok;
}

int Prefs::prepare_statements() {
    const struct {
        const char* sql;
        sqlite3_stmt** statement;
    } statements[] = {
        {"SELECT value FROM prefs WHERE key = ?1", &select_},
        {"INSERT INTO prefs (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = "
         "excluded.value",
         &upsert_},
        {"DELETE FROM prefs WHERE key = ?1", &delete_one_},
        {"DELETE FROM prefs", &delete_all_},
    };
    for (const auto& entry : statements) {
        const int code =
            sqlite3_prepare_v3(db_, entry.sql, -1, SQLITE_PREPARE_PERSISTENT, entry.statement, nullptr);
        if (code != SQLITE_OK) return code;
    }
    return SQLITE_OK;
}

void Prefs::close_store() {
    for (sqlite3_stmt** statement : {&select_, &upsert_, &delete_one_, &delete_all_}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    sqlite3_close(db_);
    db_ = nullptr;
}

void Prefs::start_fresh_after_damage(const std::string& error) {
    const fs::path moved = damaged_name(path_);
    std::error_code ec;
    fs::rename(path_, moved, ec);
    if (ec) {
        fall_back_to_memory("Prefs: the store " + quoted(path_) + " is damaged (" + error +
                            ") and cannot be moved aside (" + ec.message() +
                            "); settings last only until the game closes");
        return;
    }
    // The journal files belong to the damaged store; left behind, SQLite would try to replay them into the
    // new one.
    for (const char* suffix : {"-wal", "-shm"}) {
        const fs::path companion = path_.string() + suffix;
        std::error_code companion_ec;
        if (fs::exists(companion, companion_ec)) fs::rename(companion, moved.string() + suffix, companion_ec);
    }
    std::string fresh_error;
    if (open_store(path_.string(), fresh_error) != OpenResult::ok) {
        fall_back_to_memory("Prefs: the store " + quoted(path_) + " is damaged (" + error +
                            "); moved it to " + quoted(moved) + " but cannot start a fresh one (" +
                            fresh_error + "); settings last only until the game closes");
        return;
    }
    log_.write("Prefs: the store " + quoted(path_) + " is damaged (" + error + "); moved it to " +
               quoted(moved) + " and started a fresh store");
}

void Prefs::fall_back_to_memory(const std::string& line) {
    log_.write(line);
    std::string error;
    // An in-memory database only fails to open when memory runs out; then every call quietly does nothing.
    open_store(kMemoryPath, error);
}

std::optional<Prefs::Value> Prefs::get(std::string_view key) const {
    if (!select_) return std::nullopt;
    const StatementScope scope(select_);
    bind_text(select_, 1, key);
    const int code = sqlite3_step(select_);
    if (code == SQLITE_DONE) return std::nullopt;
    if (code != SQLITE_ROW) {
        log_.write("Prefs: reading '" + std::string(key) + "' failed (" + sqlite3_errmsg(db_) +
                   "); using the default");
        return std::nullopt;
    }
    switch (sqlite3_column_type(select_, 0)) {
        case SQLITE_INTEGER: {
            const sqlite3_int64 number = sqlite3_column_int64(select_, 0);
            if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
                return std::nullopt;
            }
            return Value(static_cast<int>(number));
        }
        case SQLITE_FLOAT:
            return Value(static_cast<float>(sqlite3_column_double(select_, 0)));
        case SQLITE_TEXT: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select_, 0));
            const int size = sqlite3_column_bytes(select_, 0);
            return Value(std::string(text ? text : "", static_cast<std::size_t>(size)));
        }
        default:
            // NULL or a blob: nothing this store writes, so it reads as no value.
            return std::nullopt;
    }
}

int Prefs::get_int(std::string_view key) const {
    const auto value = get(key);
    const int* number = value ? std::get_if<int>(&*value) : nullptr;
    return number ? *number : 0;
}

float Prefs::get_float(std::string_view key) const {
    const auto value = get(key);
    const float* number = value ? std::get_if<float>(&*value) : nullptr;
    return number ? *number : 0.0f;
}

std::string Prefs::get_string(std::string_view key) const {
    auto value = get(key);
    std::string* text = value ? std::get_if<std::string>(&*value) : nullptr;
    return text ? std::move(*text) : std::string();
}

bool Prefs::has_key(std::string_view key) const {
    if (!select_) return false;
    const StatementScope scope(select_);
    bind_text(select_, 1, key);
    const int code = sqlite3_step(select_);
    if (code != SQLITE_ROW && code != SQLITE_DONE) {
        log_.write("Prefs: reading '" + std::string(key) + "' failed (" + sqlite3_errmsg(db_) +
                   "); treating it as absent");
    }
    return code == SQLITE_ROW;
}

void Prefs::set_int(std::string_view key, int value) {
    if (!upsert_) return;
    bind_text(upsert_, 1, key);
    sqlite3_bind_int64(upsert_, 2, value);
    run_write(upsert_, "saving '" + std::string(key) + "'");
}

void Prefs::set_float(std::string_view key, float value) {
    if (!upsert_) return;
    bind_text(upsert_, 1, key);
    sqlite3_bind_double(upsert_, 2, value);
    run_write(upsert_, "saving '" + std::string(key) + "'");
}

void Prefs::set_string(std::string_view key, std::string_view value) {
    if (!upsert_) return;
    bind_text(upsert_, 1, key);
    bind_text(upsert_, 2, value);
    run_write(upsert_, "saving '" + std::string(key) + "'");
}

void Prefs::delete_key(std::string_view key) {
    if (!delete_one_) return;
    bind_text(delete_one_, 1, key);
    run_write(delete_one_, "deleting '" + std::string(key) + "'");
}

void Prefs::delete_all() {
    if (!delete_all_) return;
    run_write(delete_all_, "deleting every key");
}

void Prefs::run_write(sqlite3_stmt* statement, std::string_view what) {
    const StatementScope scope(statement);
    // No transaction is ever left open, so this one statement commits (and syncs) before it returns.
    const int code = sqlite3_step(statement);
    if (code != SQLITE_DONE) {
        log_.write("Prefs: " + std::string(what) + " failed (" + sqlite3_errmsg(db_) +
                   "); the store keeps what it had");
    }
}

}  // namespace limo::engine

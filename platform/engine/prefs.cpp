#include "platform/engine/prefs.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <limits>
#include <set>
#include <system_error>

#include "platform/engine/files.h"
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
        // Reset comes first because SQLite refuses new bindings on a statement that is still
        // running. It also ends the read, which would otherwise hold its snapshot of the file.
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    StatementScope(const StatementScope&) = delete;
    StatementScope& operator=(const StatementScope&) = delete;

  private:
    sqlite3_stmt* statement_;
};

bool is_damage(int code) {
    // Extended result codes keep the primary code in the low byte and detail above it: 267 is 11 +
    // 256, and masking gives 11, SQLITE_CORRUPT. Comparing the full code would miss such variants.
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// An empty view may carry a null pointer, which SQLite would bind as NULL instead of the empty text.
int bind_text(sqlite3_stmt* statement, int index, std::string_view text) {
    // SQLITE_STATIC means SQLite keeps the pointer and makes no copy, so the text must stay alive
    // until the statement has been stepped and its bindings cleared. The explicit size means the
    // text needs no terminator, which a string_view does not promise.
    return sqlite3_bind_text64(statement, index, text.empty() ? "" : text.data(), text.size(), SQLITE_STATIC,
                               SQLITE_UTF8);
}

// The alternative held by the variant decides the storage class, and get() later picks the type
// from that class. A float widens to double exactly, so narrowing it on reading gives back the
// same number.
int bind_value(sqlite3_stmt* statement, int index, const Prefs::Value& value) {
    if (const int* number = std::get_if<int>(&value)) return sqlite3_bind_int64(statement, index, *number);
    if (const float* number = std::get_if<float>(&value))
        return sqlite3_bind_double(statement, index, *number);
    return bind_text(statement, index, std::get<std::string>(value));
}

std::string quoted(const fs::path& path) {
    return fmt::format("'{}'", path.string());
}

// The address that opens `path` as a file nothing changes: SQLite then reads it without locks, journal or
// shared memory, which is all a read-only folder allows.
std::string immutable_uri(const std::string& path) {
    std::string uri = "file:";
    for (unsigned char c : path) {
        // Everything else is percent-encoded byte by byte: a space becomes %20 and '?' becomes
        // %3F. A raw '?' would end the file name and start the query part.
        if (std::isalnum(c) || std::strchr("/-._~", c) != nullptr) {
            uri += static_cast<char>(c);
        } else {
            uri += fmt::format("%{:02X}", c);
        }
    }
    return uri + "?immutable=1";
}

// A name beside `path` that neither the moved file nor its -wal/-shm companions would overwrite.
fs::path damaged_name(const fs::path& path) {
    using namespace std::chrono;
    const auto now = duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
    const std::string base = path.string() + ".damaged-" + std::to_string(now);
    std::string candidate = base;
    std::error_code ec;
    // Tries the plain name first, then the suffixes -1, -2 and so on. All three names must be
    // free, because the companions are moved under the same base as the store.
    for (int n = 1; fs::exists(candidate, ec) || fs::exists(candidate + "-wal", ec) ||
                    fs::exists(candidate + "-shm", ec);
         ++n) {
        candidate = base + "-" + std::to_string(n);
    }
    return candidate;
}

// The journal files SQLite keeps beside a store in WAL mode.
constexpr const char* kCompanions[] = {"-wal", "-shm"};

// A read-only store in WAL mode that was read once leaves journal files made with its own permissions. Once
// the store may be written again they must be too, or every later start would be refused the writes.
void make_companions_writable(const fs::path& path) {
    if (::access(path.c_str(), W_OK) != 0) return;
    std::error_code ec;
    const fs::perms store_perms = fs::status(path, ec).permissions();
    if (ec) return;
    for (const char* suffix : kCompanions) {
        const fs::path companion = path.string() + suffix;
        if (::access(companion.c_str(), F_OK) == 0 && ::access(companion.c_str(), W_OK) != 0)
            fs::permissions(companion, store_perms, fs::perm_options::replace, ec);
    }
}

}  // namespace

Prefs::Prefs(const std::filesystem::path& path, Log& log) : path_(path), log_(log) {
    std::string error;
    if (path_ == kMemoryPath) {
        if (open_store(kMemoryPath, Access::read_write, store_, error) != OpenResult::ok)
            keep_changes_in_memory("Prefs: cannot start a store in memory (" + error +
                                   "); settings last only until the game closes");
        return;
    }
    if (path_.has_parent_path()) {
        // A failure here shows up, with a clearer message, when the store is opened.
        std::error_code ec;
        fs::create_directories(path_.parent_path(), ec);
    }
    // Opening a pipe or a device would wait for a writer, or read what no store holds. (An empty file is a
    // start killed before its first write: SQLite takes it for the new store it is.)
    if (is_there_but_not_a_file(path_)) {
        start_fresh_after_damage("it is not a regular file");
        return;
    }
    move_aside_odd_companions();
    switch (open_store(path_.string(), Access::read_write, store_, error)) {
        case OpenResult::ok:
            return;
        case OpenResult::damaged:
            start_fresh_after_damage(error);
            return;
        case OpenResult::failed:
            open_read_only_after(error);
            return;
    }
}

Prefs::~Prefs() {
    // The last attempt to save pending changes, made while the connection can still be used. In
    // the message a pending clear counts as one change: three keys set after a clear are reported
    // as 4.
    if (has_unsaved_changes() && !flush()) {
        log_.write(
            fmt::format("Prefs: {} changes of this session could not be written to {} ({}); they are lost",
                        changes_.size() + (cleared_ ? 1 : 0), quoted(path_), last_error_));
    }
    store_.close();
}

namespace {

// In the browser the store is a file in memory that is copied to the browser's storage (IndexedDB) after
// each commit: a rollback journal, deleted by the commit, leaves one whole file to copy. Elsewhere a
// write-ahead log.
#if defined(__EMSCRIPTEN__)
constexpr const char* kJournalMode = "PRAGMA journal_mode=DELETE";
#else
constexpr const char* kJournalMode = "PRAGMA journal_mode=WAL";
#endif

}  // namespace

Prefs::OpenResult Prefs::open_store(const std::string& target, Access access, Store& store,
                                    std::string& error) {
    const bool writing = access == Access::read_write;
    if (target != kMemoryPath) {
        // SQLite would wait on a pipe for a writer that never comes.
        for (const char* suffix : {"", "-wal", "-shm"}) {
            if (is_there_but_not_a_file(target + suffix)) {
                error = quoted(fs::path(target + suffix)) + " is not a regular file";
                return OpenResult::failed;
            }
        }
        if (writing) make_companions_writable(target);
    }
    const std::string name = access == Access::immutable ? immutable_uri(target) : target;
    const int flags = writing ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE
                              : SQLITE_OPEN_READONLY | (access == Access::immutable ? SQLITE_OPEN_URI : 0);
    int code = sqlite3_open_v2(name.c_str(), &store.db, flags, nullptr);
    const auto fail = [&](int failed_code, std::string message) {
        error = message.empty() ? (store.db ? sqlite3_errmsg(store.db) : sqlite3_errstr(failed_code))
                                : std::move(message);
        store.close();
        return is_damage(failed_code) ? OpenResult::damaged : OpenResult::failed;
    };
    if (code != SQLITE_OK) return fail(code, {});
    sqlite3_extended_result_codes(store.db, 1);
    sqlite3_busy_timeout(store.db, kBusyTimeoutMs);
    // The system opens a file it will not let us write for reading only, without an error.
    if (writing && sqlite3_db_readonly(store.db, "main") == 1)
        return fail(SQLITE_READONLY, "the file cannot be written");
    store.read_only = !writing;

    // Until the file is known to be ours nothing may change it: a file moved aside must be kept exactly as
    // found, and closing would otherwise delete a journal whose header SQLite does not accept.
    int persist_wal = 1;
    sqlite3_file_control(store.db, "main", SQLITE_FCNTL_PERSIST_WAL, &persist_wal);

    // The first read of the file: garbage fails here as "not a database", broken pages (a truncated copy,
    // a torn disk write) as corruption or as rows that are not "ok".
    sqlite3_stmt* check = nullptr;
    code = sqlite3_prepare_v2(store.db, "PRAGMA quick_check", -1, &check, nullptr);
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

    // A database of another program (tables, views, anything but SQLite's own objects and no settings
    // table) is not ours to write into; a table of ours with another layout is not ours either.
    sqlite3_stmt* probe = nullptr;
    code = sqlite3_prepare_v2(store.db,
                              "SELECT EXISTS (SELECT 1 FROM sqlite_schema WHERE name = 'prefs'), "
                              "EXISTS (SELECT 1 FROM sqlite_schema WHERE substr(name, 1, 7) <> 'sqlite_')",
                              -1, &probe, nullptr);
    if (code != SQLITE_OK) return fail(code, {});
    code = sqlite3_step(probe);
    const bool table_exists = code == SQLITE_ROW && sqlite3_column_int(probe, 0) != 0;
    const bool foreign = code == SQLITE_ROW && !table_exists && sqlite3_column_int(probe, 1) != 0;
    sqlite3_finalize(probe);
    if (code != SQLITE_ROW) return fail(code, {});
    if (foreign) return fail(SQLITE_CORRUPT, "it holds another program's data and no settings table");
    if (table_exists && (code = store.prepare_statements()) != SQLITE_OK) {
        return fail(code == SQLITE_ERROR ? SQLITE_CORRUPT : code,
                    code == SQLITE_ERROR
                        ? std::string("table prefs has another layout: ") + sqlite3_errmsg(store.db)
                        : std::string());
    }
    if (!writing) return OpenResult::ok;

    code = sqlite3_exec(store.db, kJournalMode, nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) return fail(code, {});
    code = sqlite3_exec(store.db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) return fail(code, {});
    if (!table_exists) {
        // The value column has no declared type, so each value keeps the storage class it was written with.
        code =
            sqlite3_exec(store.db, "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value)",
                         nullptr, nullptr, nullptr);
        if (code != SQLITE_OK) return fail(code, {});
        code = store.prepare_statements();
        if (code != SQLITE_OK) return fail(code, {});
    }
    persist_wal = 0;
    sqlite3_file_control(store.db, "main", SQLITE_FCNTL_PERSIST_WAL, &persist_wal);
    return OpenResult::ok;
}

// Stops at the first statement that fails and leaves the earlier ones prepared. Both calls in
// open_store answer an error with `fail`, whose close() finalizes them.
int Prefs::Store::prepare_statements() {
    const struct {
        const char* sql;
        sqlite3_stmt** statement;
    } statements[] = {
        {"SELECT value FROM prefs WHERE key = ?1", &select},
        {"INSERT INTO prefs (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = "
         "excluded.value",
         &upsert},
        {"DELETE FROM prefs WHERE key = ?1", &delete_one},
        {"DELETE FROM prefs", &delete_all},
    };
    for (const auto& entry : statements) {
        const int code =
            sqlite3_prepare_v3(db, entry.sql, -1, SQLITE_PREPARE_PERSISTENT, entry.statement, nullptr);
        if (code != SQLITE_OK) return code;
    }
    return SQLITE_OK;
}

void Prefs::Store::close() {
    // Statements go before the connection, since sqlite3_close refuses to close while any is left.
    // Finalizing or closing null does nothing, so this also works on a store that was only partly
    // opened or is already closed.
    for (sqlite3_stmt** statement : {&select, &upsert, &delete_one, &delete_all}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    sqlite3_close(db);
    db = nullptr;
    read_only = false;
}

void Prefs::open_read_only_after(const std::string& error) {
    std::error_code ec;
    if (fs::exists(path_, ec)) {
        const std::string reading = "Prefs: cannot write the store " + quoted(path_) + " (" + error + "); ";
        const std::string keeping = "keeping this session's changes in memory until it can be written";
        std::string read_error;
        // A store in WAL mode can only be opened read-only when its shared-memory file can be made. In a
        // read-only folder it can still be read as a file nothing changes, which leaves out what its -wal
        // holds: a copy of the two elsewhere is read instead.
        const fs::path wal = path_.string() + "-wal";
        std::error_code wal_ec;
        const bool wal_holds_changes = fs::is_regular_file(wal, wal_ec) && fs::file_size(wal, wal_ec) > 0;
        std::string copy_error;
        if (open_store(path_.string(), Access::read_only, store_, read_error) == OpenResult::ok ||
            (wal_holds_changes && open_copy_in_memory(copy_error)) ||
            (!wal_holds_changes &&
             open_store(path_.string(), Access::immutable, store_, read_error) == OpenResult::ok)) {
            keep_changes_in_memory(reading + "reading it as it is and " + keeping);
            return;
        }
        if (wal_holds_changes &&
            open_store(path_.string(), Access::immutable, store_, read_error) == OpenResult::ok) {
            keep_changes_in_memory(reading + "its newest changes, in " + quoted(wal) + ", cannot be read (" +
                                   copy_error + "); reading the older ones in the store and " + keeping);
            return;
        }
    }
    keep_changes_in_memory("Prefs: cannot open the store " + quoted(path_) + " (" + error +
                           "); keeping this session's changes in memory until it can be written");
}

bool Prefs::open_copy_in_memory(std::string& error) {
    std::error_code ec;
    const fs::path temp = fs::temp_directory_path(ec);
    if (ec) {
        error = "no folder for temporary files: " + ec.message();
        return false;
    }
    std::string pattern = (temp / "limo-prefs-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        error = "cannot make a folder in " + quoted(temp) + ": " + std::strerror(errno);
        return false;
    }
    const fs::path folder = pattern;
    struct Removed {
        const fs::path& folder;
        ~Removed() {
            std::error_code remove_ec;
            fs::remove_all(folder, remove_ec);
        }
    } removed{folder};
    const fs::path copy = folder / "prefs.db";
    for (const char* suffix : {"", "-wal"}) {
        const fs::path to = copy.string() + suffix;
        if (fs::copy_file(path_.string() + suffix, to, ec))
            fs::permissions(to, fs::perms::owner_read | fs::perms::owner_write, ec);
        if (ec) {
            error = "cannot copy it to " + quoted(to) + ": " + ec.message();
            return false;
        }
    }
    Store on_disk;
    if (open_store(copy.string(), Access::read_write, on_disk, error) != OpenResult::ok) return false;
    Store memory;
    int code = sqlite3_open_v2(kMemoryPath, &memory.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (code == SQLITE_OK) {
        sqlite3_backup* backup = sqlite3_backup_init(memory.db, "main", on_disk.db, "main");
        code = backup ? sqlite3_backup_step(backup, -1) : sqlite3_errcode(memory.db);
        sqlite3_backup_finish(backup);
        if (code == SQLITE_DONE) code = memory.prepare_statements();
    }
    on_disk.close();
    if (code != SQLITE_OK) {
        error = memory.db ? sqlite3_errmsg(memory.db) : sqlite3_errstr(code);
        memory.close();
        return false;
    }
    memory.read_only = true;
    store_ = memory;
    return true;
}

void Prefs::start_fresh_after_damage(const std::string& error) {
    const fs::path moved = damaged_name(path_);
    std::error_code ec;
    fs::rename(path_, moved, ec);
    if (ec) {
        keep_changes_in_memory("Prefs: the store " + quoted(path_) + " is damaged (" + error +
                               ") and cannot be moved aside (" + ec.message() +
                               "); settings last only until the game closes");
        return;
    }
    // The journal files belong to the damaged store; left behind, SQLite would try to replay them into the
    // new one.
    for (const char* suffix : kCompanions) {
        const fs::path companion = path_.string() + suffix;
        std::error_code companion_ec;
        if (fs::exists(companion, companion_ec)) fs::rename(companion, moved.string() + suffix, companion_ec);
    }
    std::string fresh_error;
    if (open_store(path_.string(), Access::read_write, store_, fresh_error) != OpenResult::ok) {
        keep_changes_in_memory("Prefs: the store " + quoted(path_) + " is damaged (" + error +
                               "); moved it to " + quoted(moved) + " but cannot start a fresh one (" +
                               fresh_error +
                               "); keeping this session's changes in memory until it can be written");
        return;
    }
    log_.write("Prefs: the store " + quoted(path_) + " is damaged (" + error + "); moved it to " +
               quoted(moved) + " and started a fresh store");
}

void Prefs::move_aside_odd_companions() {
    for (const char* suffix : kCompanions) {
        const fs::path companion = path_.string() + suffix;
        if (!is_there_but_not_a_file(companion)) continue;
        const fs::path moved = damaged_name(companion);
        std::error_code ec;
        fs::rename(companion, moved, ec);
        log_.write("Prefs: " + quoted(companion) + " beside the store is not a regular file; " +
                   (ec ? "it cannot be moved aside (" + ec.message() + ")" : "moved it to " + quoted(moved)));
    }
}

void Prefs::keep_changes_in_memory(const std::string& line) {
    log_.write(line);
    // From now on each write goes through remember() and flush(), and reads put changes_ over the
    // store. Only a flush that stores everything clears the flag.
    holding_ = true;
}

std::optional<Prefs::Value> Prefs::get(std::string_view key) const {
    if (holding_) {
        // Pending keys are checked before cleared_ because they may have been set after the clear.
        // With a pending clear and then "a" = 1, "a" reads 1 and every other key reads as absent.
        // A pending delete is an entry without a value, so it hides the stored row.
        if (auto it = changes_.find(key); it != changes_.end()) return it->second;
        if (cleared_) return std::nullopt;
    }
    if (!store_.select) return std::nullopt;
    const StatementScope scope(store_.select);
    bind_text(store_.select, 1, key);
    const int code = sqlite3_step(store_.select);
    if (code == SQLITE_DONE) return std::nullopt;
    if (code != SQLITE_ROW) {
        log_.write("Prefs: reading '" + std::string(key) + "' failed (" + sqlite3_errmsg(store_.db) +
                   "); using the default");
        return std::nullopt;
    }
    switch (sqlite3_column_type(store_.select, 0)) {
        case SQLITE_INTEGER: {
            const sqlite3_int64 number = sqlite3_column_int64(store_.select, 0);
            // SQLite integers have 64 bits. A stored 3000000000 does not fit a 32-bit int and
            // reads as no value instead of being cut to a wrong number.
            if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
                return std::nullopt;
            }
            return Value(static_cast<int>(number));
        }
        case SQLITE_FLOAT:
            return Value(static_cast<float>(sqlite3_column_double(store_.select, 0)));
        case SQLITE_TEXT: {
            // The text is fetched before its size, so the byte count is that of the UTF-8 form.
            // Building the string from the size keeps any zero bytes inside it.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(store_.select, 0));
            const int size = sqlite3_column_bytes(store_.select, 0);
            return Value(std::string(text ? text : "", static_cast<std::size_t>(size)));
        }
        default:
            // NULL or a blob: nothing this store writes, so it reads as no value.
            return std::nullopt;
    }
}

int Prefs::get_int(std::string_view key) const {
    const auto value = get(key);
    // There is no conversion between types: a key saved as the float 2.0 gives 0 here, just like
    // an absent key. Callers that must tell a stored 0 from none use has_key().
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

// Follows the same order as get(), but asks only whether a row exists. A row whose value get()
// turns down, such as an integer out of range, still counts as present.
bool Prefs::has_key(std::string_view key) const {
    if (holding_) {
        if (auto it = changes_.find(key); it != changes_.end()) return it->second.has_value();
        if (cleared_) return false;
    }
    if (!store_.select) return false;
    const StatementScope scope(store_.select);
    bind_text(store_.select, 1, key);
    const int code = sqlite3_step(store_.select);
    if (code != SQLITE_ROW && code != SQLITE_DONE) {
        log_.write("Prefs: reading '" + std::string(key) + "' failed (" + sqlite3_errmsg(store_.db) +
                   "); treating it as absent");
    }
    return code == SQLITE_ROW;
}

bool Prefs::set_int(std::string_view key, int value) {
    return write({{std::string(key), Value(value)}}, false, "saving '" + std::string(key) + "'");
}

bool Prefs::set_float(std::string_view key, float value) {
    return write({{std::string(key), Value(value)}}, false, "saving '" + std::string(key) + "'");
}

bool Prefs::set_string(std::string_view key, std::string_view value) {
    return write({{std::string(key), Value(std::string(value))}}, false, "saving '" + std::string(key) + "'");
}

bool Prefs::delete_key(std::string_view key) {
    return write({{std::string(key), std::nullopt}}, false, "deleting '" + std::string(key) + "'");
}

bool Prefs::delete_all() {
    return write({}, true, "deleting every key");
}

bool Prefs::set_all(const std::vector<Entry>& entries) {
    Changes changes;
    // When a key appears twice the last entry wins: "a" = 1 followed by "a" = 2 stores 2. Going
    // through one write() makes the set all or nothing in the file.
    for (const auto& entry : entries) changes.insert_or_assign(entry.key, entry.value);
    return write(changes, false, fmt::format("saving {} keys at once", entries.size()));
}

// Returns true only when the change has reached the store. False does not mean it is lost: it is
// kept in changes_, reads already show it, and the next write tries again.
bool Prefs::write(const Changes& changes, bool clear_all, std::string_view what) {
    if (holding_) {
        // The new change joins the older ones before the attempt, so they reach the store together
        // and a later value replaces an earlier one for the same key.
        remember(changes, clear_all);
        return flush();
    }
    std::string error;
    if (apply(changes, clear_all, error)) {
        last_error_.clear();
        return true;
    }
    remember(changes, clear_all);
    last_error_ = error;
    keep_changes_in_memory("Prefs: " + std::string(what) + " failed (" + error +
                           "); keeping this session's changes in memory until the store " + quoted(path_) +
                           " can be written");
    return false;
}

void Prefs::remember(const Changes& changes, bool clear_all) {
    // A clear makes everything pending before it pointless, so those entries go first; changes
    // that come with the clear are added after it and survive. apply() uses the same order.
    if (clear_all) {
        changes_.clear();
        cleared_ = true;
    }
    // Deletes are stored as entries without a value, not dropped, because the store may still hold
    // the key and flush() has to remove it there.
    for (const auto& [key, change] : changes) changes_.insert_or_assign(key, change);
}

bool Prefs::flush() {
    if (!has_unsaved_changes()) return true;
    // A store that is closed or was opened for reading needs a new connection first. One that is
    // open for writing but failed, for example on a lock, is simply tried again.
    if ((!store_.db || store_.read_only) && !reopen_for_writing()) return false;
    std::string error;
    if (!apply(changes_, cleared_, error)) {
        // Failed retries set only last_error_ and write no log line, so a store that stays locked
        // does not fill the log at every setting. The pending changes are untouched.
        last_error_ = error;
        return false;
    }
    changes_.clear();
    cleared_ = false;
    holding_ = false;
    last_error_.clear();
    log_.write("Prefs: the store " + quoted(path_) + " can be written again; saved this session's changes");
    return true;
}

bool Prefs::reopen_for_writing() {
    // Opening the memory name again would succeed but give a new, empty database, which would pass
    // for the old one.
    if (path_ == kMemoryPath) {
        last_error_ = "the store in memory is gone";
        return false;
    }
    // Opened beside store_, so that a read-only store goes on serving reads if this fails. A
    // damaged result is only a failure here; no file is moved.
    Store fresh;
    std::string error;
    if (open_store(path_.string(), Access::read_write, fresh, error) != OpenResult::ok) {
        last_error_ = error;
        return false;
    }
    store_.close();
    // store_ takes over the connection and its statements, so `fresh` must not be closed.
    store_ = fresh;
    return true;
}

bool Prefs::apply(const Changes& changes, bool clear_all, std::string& error) {
    if (!store_.db || !store_.upsert) {
        error = "the store is not open";
        return false;
    }
    const auto step = [&](sqlite3_stmt* statement) {
        const StatementScope scope(statement);
        const int code = sqlite3_step(statement);
        // The message is read before the scope resets the statement on the way out, while it still
        // describes this step.
        if (code != SQLITE_DONE) error = sqlite3_errmsg(store_.db);
        return code == SQLITE_DONE;
    };
    const auto change = [&](const std::string& key, const Change& value) {
        sqlite3_stmt* statement = value ? store_.upsert : store_.delete_one;
        bind_text(statement, 1, key);
        if (value) bind_value(statement, 2, *value);
        return step(statement);
    };
    // No transaction is ever left open, so one statement alone commits (and syncs) before it returns.
    if (!clear_all && changes.size() == 1) return change(changes.begin()->first, changes.begin()->second);

    // IMMEDIATE takes the write lock at once, so waiting for another writer happens here, before
    // any change, and not halfway through.
    if (sqlite3_exec(store_.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(store_.db);
        return false;
    }
    bool ok = !clear_all || step(store_.delete_all);
    // The first failure stops the loop and leads to the rollback, so the store never keeps a part
    // of the set. That is why the callers can hold on to the whole set and apply it again.
    for (auto it = changes.begin(); ok && it != changes.end(); ++it) ok = change(it->first, it->second);
    if (ok && sqlite3_exec(store_.db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(store_.db);
        ok = false;
    }
    // Also needed after a failed COMMIT, which can leave the transaction open. The error text was
    // taken earlier because this call replaces the connection's message.
    if (!ok) sqlite3_exec(store_.db, "ROLLBACK", nullptr, nullptr, nullptr);
    return ok;
}

std::vector<std::string> Prefs::keys() const {
    std::set<std::string, std::less<>> found;
    // A pending clear hides all stored keys, so the file is not read at all then.
    if (store_.db && !(holding_ && cleared_)) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(store_.db, "SELECT key FROM prefs ORDER BY key", -1, &statement, nullptr) ==
            SQLITE_OK) {
            while (sqlite3_step(statement) == SQLITE_ROW)
                if (const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)))
                    found.emplace(key, static_cast<std::size_t>(sqlite3_column_bytes(statement, 0)));
        }
        sqlite3_finalize(statement);
    }
    // Pending changes are laid over the stored keys: with "a" and "b" stored, "a" deleted and "c"
    // set, the result is "b" and "c". The set keeps the keys sorted and free of duplicates when a
    // pending key is also stored.
    if (holding_)
        for (const auto& [key, change] : changes_) change ? void(found.insert(key)) : void(found.erase(key));
    return {found.begin(), found.end()};
}

}  // namespace limo::engine

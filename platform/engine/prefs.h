#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace limo::engine {

class Log;

// Stored settings: integer, float and text values by key, kept in SQLite.
// Every write is durable when the call returns true. An absent key, or one that holds another type,
// reads 0, 0.0 or the empty text.
//
// A store that cannot be written (a read-only or full disk, a file locked by another program) is still
// read as it is, with this session's changes kept in memory over it: reads see them at once, and they are
// written as soon as the store takes them again (at the next write, at a scene change, at the end).
class Prefs {
  public:
    using Value = std::variant<int, float, std::string>;
    // One key and the value to store under it, for set_all.
    struct Entry {
        std::string key;
        Value value;
    };

    // Opens the store file at `path`, creating it and its folder when missing (an empty file is a new
    // store too). A file that is not a readable store (a pipe or a device among them) is moved aside (kept
    // beside it) with one log line, and a fresh store is started; so is a journal file beside it that is
    // not a regular file.
    // The path ":memory:" gives a store that lives as long as this object.
    Prefs(const std::filesystem::path& path, Log& log);
    // Makes a last attempt to write the changes kept in memory; logs what is lost when it fails.
    ~Prefs();
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    int get_int(std::string_view key) const;
    float get_float(std::string_view key) const;
    std::string get_string(std::string_view key) const;
    // The stored value with its type, or nothing when the key is absent.
    std::optional<Value> get(std::string_view key) const;
    bool has_key(std::string_view key) const;
    // Every stored key, in byte order (this session's changes kept in memory included).
    std::vector<std::string> keys() const;

    // Each write returns false when the store could not take it: the change then lasts for this session
    // (reads see it) and last_error() says why.
    bool set_int(std::string_view key, int value);
    bool set_float(std::string_view key, float value);
    bool set_string(std::string_view key, std::string_view value);
    bool delete_key(std::string_view key);
    bool delete_all();
    // Stores every entry in one transaction: after a crash either all of them are stored or none.
    bool set_all(const std::vector<Entry>& entries);

    // Tries again to write the changes kept in memory; true when none are left.
    bool flush();
    // True while some of this session's changes are kept in memory only.
    bool has_unsaved_changes() const { return holding_ && (cleared_ || !changes_.empty()); }
    // Why the last write or flush failed; empty after one that succeeded.
    const std::string& last_error() const { return last_error_; }

    const std::filesystem::path& path() const { return path_; }

  private:
    // One open connection with its cached statements.
    struct Store {
        sqlite3* db = nullptr;
        sqlite3_stmt* select = nullptr;
        sqlite3_stmt* upsert = nullptr;
        sqlite3_stmt* delete_one = nullptr;
        sqlite3_stmt* delete_all = nullptr;
        bool read_only = false;

        int prepare_statements();
        void close();
    };
    // A change kept in memory: a value, or nothing for a deleted key.
    using Change = std::optional<Value>;
    using Changes = std::map<std::string, Change, std::less<>>;
    enum class OpenResult { ok, damaged, failed };
    enum class Access { read_write, read_only, immutable };

    static OpenResult open_store(const std::string& target, Access access, Store& store, std::string& error);
    void open_read_only_after(const std::string& error);
    bool open_copy_in_memory(std::string& error);
    void move_aside_odd_companions();
    void start_fresh_after_damage(const std::string& error);
    void keep_changes_in_memory(const std::string& line);
    bool write(const Changes& changes, bool clear_all, std::string_view what);
    bool apply(const Changes& changes, bool clear_all, std::string& error);
    void remember(const Changes& changes, bool clear_all);
    bool reopen_for_writing();

    std::filesystem::path path_;
    Log& log_;
    Store store_;
    // While the store cannot take writes, this session's changes live here, over what it holds;
    // `cleared_` hides every stored value.
    bool holding_ = false;
    bool cleared_ = false;
    Changes changes_;
    std::string last_error_;
};

}  // namespace limo::engine

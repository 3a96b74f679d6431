#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace limo::engine {

class Log;

// Stored settings: integer, float and text values by key, kept in SQLite.
// Every write is durable when the call returns. An absent key, or one that holds another type,
// reads 0, 0.0 or the empty text.
class Prefs {
  public:
    using Value = std::variant<int, float, std::string>;

    // Opens the store file at `path`, creating it and its folder when missing. A file that is not a
    // readable store is moved aside (kept beside it) with one log line, and a fresh store is started.
    // The path ":memory:" gives a store that lives as long as this object.
    Prefs(const std::filesystem::path& path, Log& log);
    ~Prefs();
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    int get_int(std::string_view key) const;
    float get_float(std::string_view key) const;
    std::string get_string(std::string_view key) const;
    // The stored value with its type, or nothing when the key is absent.
    std::optional<Value> get(std::string_view key) const;
    bool has_key(std::string_view key) const;

    void set_int(std::string_view key, int value);
    void set_float(std::string_view key, float value);
    void set_string(std::string_view key, std::string_view value);
    void delete_key(std::string_view key);
    void delete_all();

    const std::filesystem::path& path() const { return path_; }

  private:
    enum class OpenResult { ok, damaged, failed };

    OpenResult open_store(const std::string& target, std::string& error);
    int prepare_statements();
    void close_store();
    void start_fresh_after_damage(const std::string& error);
    void fall_back_to_memory(const std::string& line);
    void run_write(sqlite3_stmt* statement, std::string_view what);

    std::filesystem::path path_;
    Log& log_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_one_ = nullptr;
    sqlite3_stmt* delete_all_ = nullptr;
};

}  // namespace limo::engine

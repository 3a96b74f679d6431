/*
 * Drives a preference store that keeps its values in an SQLite file, through plain use, damaged
 * files, refused writes and processes that die while writing. Each test works in a temporary
 * folder of its own and counts the lines the store logs, while faults come from a file layer that
 * is switched between failing and working. The failure tests share a path: save something, bring
 * in the fault, check what the open store still answers, lift the fault, then open another store
 * on the same path. That second store has none of the first one's memory, so what it reads must
 * have come from the file.
 */
#include "platform/engine/prefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/engine/log.h"
#include "tests/support/faulty_vfs.h"

namespace limo::engine {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, because the iterators meet the end at once.
// The damaged-file test relies on this when it reads a "-wal" companion that may not exist.
std::string read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Whatever the file held before is dropped, and empty bytes leave a file of length zero.
void write_bytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Runs SQL on the file through a connection of its own, as another program would.
void run_sql(const fs::path& path, const char* sql) {
    // Opening creates the file when it is missing, which is how the foreign databases below come
    // to exist in an emptied folder. A failed ASSERT leaves only this helper, not the test that
    // called it.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

class PrefsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes running side by side apart, and the counter
        // separates repeated runs of one test within a process.
        static std::atomic<int> counter{0};
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() / ("limo_prefs_" + std::to_string(::getpid()) + "_" +
                                            std::to_string(counter++) + "_" + info->name());
        fs::create_directories(dir_);
        path_ = dir_ / "prefs.db";
        // Capture begins before the test body opens a store, so a line logged while opening is
        // counted too.
        log_.start_capture();
    }
    void TearDown() override {
        // A failed ASSERT can leave a test before it lifts its own fault, so it is lifted here as
        // well, before the folder is deleted.
        vfs_.set(testing::FaultyVfs::Fault::none);
        fs::remove_all(dir_);
    }

    // Files the store moved aside: "prefs.db.damaged-<time>", without their -wal/-shm companions.
    std::vector<fs::path> damaged_files() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with("prefs.db.damaged-") && !name.ends_with("-wal") && !name.ends_with("-shm")) {
                found.push_back(entry.path());
            }
        }
        return found;
    }

    fs::path dir_;
    fs::path path_;
    Log log_;
    // Installed while the fixture is constructed, so it is in place before the test opens its
    // first store.
    testing::FaultyVfs& vfs_ = testing::FaultyVfs::install();
};

TEST_F(PrefsTest, ValuesSurviveClosingAndReopening) {
    {
        // The inner block ends this store's life, so the one below has to read everything, the
        // deletion included, from the file.
        Prefs prefs(path_, log_);
        prefs.set_int("coins", 1250);
        prefs.set_float("volume", 0.35f);
        prefs.set_string("player", "Ana");
        prefs.set_int("gone", 1);
        prefs.delete_key("gone");
    }
    Prefs prefs(path_, log_);
    EXPECT_EQ(prefs.get("coins"), Prefs::Value(1250));
    EXPECT_EQ(prefs.get("volume"), Prefs::Value(0.35f));
    EXPECT_EQ(prefs.get("player"), Prefs::Value(std::string("Ana")));
    EXPECT_FALSE(prefs.has_key("gone"));
    EXPECT_TRUE(log_.captured().empty());
}

TEST_F(PrefsTest, EachReadGivesItsTypeOrTheDefault) {
    // SQLite's name for a database held in memory; this test needs nothing to outlast the store.
    Prefs prefs(":memory:", log_);
    prefs.set_int("int", -7);
    prefs.set_float("float", 2.5f);
    prefs.set_string("text", "hi");
    prefs.set_string("numeric text", "42");

    struct Case {
        const char* key;
        bool present;
        int as_int;
        float as_float;
        std::string as_string;
    };
    // A value read as another type gives that type's default and is never converted: the text "42"
    // reads as the int 0, and the float 2.5 reads as the int 0 rather than 2. The empty key is
    // absent here because nothing was stored under it.
    const Case cases[] = {
        {"int", true, -7, 0.0f, ""},           {"float", true, 0, 2.5f, ""},   {"text", true, 0, 0.0f, "hi"},
        {"numeric text", true, 0, 0.0f, "42"}, {"absent", false, 0, 0.0f, ""}, {"", false, 0, 0.0f, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(prefs.has_key(c.key), c.present);
        EXPECT_EQ(prefs.get(c.key).has_value(), c.present);
        EXPECT_EQ(prefs.get_int(c.key), c.as_int);
        EXPECT_EQ(prefs.get_float(c.key), c.as_float);
        EXPECT_EQ(prefs.get_string(c.key), c.as_string);
    }
}

TEST_F(PrefsTest, OverwritingChangesTheType) {
    Prefs prefs(path_, log_);
    // One key holds one value, whatever its type. Once "five" replaces 5, the old int must not
    // show through, so get_int falls back to 0; the same is checked for text after a float and for
    // a float after an int.
    prefs.set_int("k", 5);
    prefs.set_string("k", "five");
    EXPECT_EQ(prefs.get("k"), Prefs::Value(std::string("five")));
    EXPECT_EQ(prefs.get_int("k"), 0);
    prefs.set_float("k", 5.5f);
    EXPECT_EQ(prefs.get("k"), Prefs::Value(5.5f));
    EXPECT_EQ(prefs.get_string("k"), "");
    prefs.set_int("k", 6);
    EXPECT_EQ(prefs.get("k"), Prefs::Value(6));
    EXPECT_EQ(prefs.get_float("k"), 0.0f);
}

TEST_F(PrefsTest, TextThatLooksLikeSqlIsStoredAsGiven) {
    const std::string key = "it's \"a\" key'; --";
    // The nul is appended as a single char because a literal with a nul inside would end there
    // when turned into a string. The text after it shows whether the stored length is kept.
    const std::string text = std::string("Robert'); DROP TABLE prefs; -- \"quoted\" ") + '\0' + " after nul";
    {
        Prefs prefs(path_, log_);
        prefs.set_int("other", 3);
        prefs.set_string(key, text);
        prefs.set_string("", "empty key");
        prefs.set_string("empty", "");
    }
    Prefs prefs(path_, log_);
    EXPECT_EQ(prefs.get_string(key), text);
    EXPECT_EQ(prefs.get_string(""), "empty key");
    // An empty text is a stored value, so get must return it and not report the key as absent.
    EXPECT_EQ(prefs.get("empty"), Prefs::Value(std::string()));
    EXPECT_EQ(prefs.get_int("other"), 3);
    // A key cut at its first space would turn up under this name.
    EXPECT_FALSE(prefs.has_key("it's"));
}

TEST_F(PrefsTest, DeleteAllEmptiesTheStore) {
    Prefs prefs(path_, log_);
    prefs.set_int("a", 1);
    prefs.set_string("b", "x");
    prefs.delete_all();
    EXPECT_FALSE(prefs.has_key("a"));
    EXPECT_FALSE(prefs.has_key("b"));
    // The store must still take writes after being emptied.
    prefs.set_int("a", 2);
    EXPECT_EQ(prefs.get_int("a"), 2);
}

TEST_F(PrefsTest, CreatesMissingFolders) {
    const fs::path nested = dir_ / "a" / "b" / "prefs.db";
    {
        Prefs prefs(nested, log_);
        prefs.set_int("level", 4);
    }
    EXPECT_TRUE(fs::is_regular_file(nested));
    // The temporary store lives only until the end of this statement, so it is closed before the
    // log is checked.
    EXPECT_EQ(Prefs(nested, log_).get_int("level"), 4);
    EXPECT_TRUE(log_.captured().empty());
}

TEST_F(PrefsTest, DamagedFileIsMovedAsideAndAFreshStoreStarts) {
    // A store with enough data to span many pages, for the truncated case.
    const auto make_truncated_store = [this] {
        {
            Prefs prefs(path_, log_);
            // 300 values of 200 characters make 60,000 bytes of text alone, so cutting the closed
            // file in half is sure to take stored data with it.
            for (int i = 0; i < 300; ++i) prefs.set_string("key" + std::to_string(i), std::string(200, 'x'));
        }
        fs::resize_file(path_, fs::file_size(path_) / 2);
    };
    // A torn write: the file keeps its size, but pages in the middle are gone.
    const auto make_zeroed_pages = [this] {
        {
            Prefs prefs(path_, log_);
            for (int i = 0; i < 300; ++i) prefs.set_string("key" + std::to_string(i), std::string(200, 'x'));
        }
        std::string bytes = read_bytes(path_);
        // Clears bytes 8192 to 24575. SQLite's header is in the first 100 bytes and stays whole,
        // so the file still begins like a proper database and the damage lies further in.
        std::fill(bytes.begin() + 8192, bytes.begin() + 8192 + 16384, '\0');
        write_bytes(path_, bytes);
    };
    const auto make_garbage = [this] {
        std::string bytes;
        // The bytes start 7, 138, 13, which is not how an SQLite file begins. As 131 is odd, each
        // run of 256 bytes holds every byte value once.
        for (int i = 0; i < 8192; ++i) bytes += static_cast<char>((i * 131 + 7) % 256);
        write_bytes(path_, bytes);
        write_bytes(path_.string() + "-wal", "not a journal either");
    };
    // The table has the store's own table name but other columns, so finding the name is not
    // enough to accept the file.
    const auto make_foreign_table = [this] { run_sql(path_, "CREATE TABLE prefs (id INTEGER, blob BLOB)"); };
    const auto make_foreign_database = [this] {
        // A sound database that lacks the store's table but holds someone else's. That sets it
        // apart from the database without any table further down, which is accepted as new.
        run_sql(path_, "CREATE TABLE scores (name TEXT, points INTEGER); INSERT INTO scores VALUES ('a', 9)");
    };
    const struct {
        const char* name;
        std::function<void()> make;
    } cases[] = {
        {"garbage bytes", make_garbage},
        {"truncated store", make_truncated_store},
        {"zeroed pages", make_zeroed_pages},
        {"table of another layout", make_foreign_table},
        {"another program's database", make_foreign_database},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        c.make();
        // The bytes are taken before the store opens, since opening moves the file. They are
        // compared with the moved copy to show that it was kept unchanged.
        const std::string original = read_bytes(path_);
        const bool had_wal = fs::exists(path_.string() + "-wal");
        const std::string original_wal = read_bytes(path_.string() + "-wal");
        log_.clear_captured();

        Prefs prefs(path_, log_);

        const auto moved = damaged_files();
        // The folder was emptied for this case, so exactly one moved file can be expected. It has
        // to be an ASSERT because moved[0] is read next.
        ASSERT_EQ(moved.size(), 1u);
        EXPECT_EQ(read_bytes(moved[0]), original);
        if (had_wal) {
            EXPECT_EQ(read_bytes(moved[0].string() + "-wal"), original_wal);
        }
        const auto lines = log_.captured();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(path_.string()), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(moved[0].string()), std::string::npos) << lines[0];

        // The truncated and zeroed stores both had a "key0"; the new store takes over nothing from
        // the old file.
        EXPECT_FALSE(prefs.has_key("key0"));
        prefs.set_int("fresh", 1);
        // Read through a second store while the first is still open, so the value is already in
        // the file before any closing work.
        EXPECT_EQ(Prefs(path_, log_).get_int("fresh"), 1);
        EXPECT_EQ(log_.captured().size(), 1u);
    }
}

// What a first start leaves when it is killed after making the file and before its first write.
TEST_F(PrefsTest, EmptyFileIsANewStoreWithoutALine) {
    // SQLite takes a file of length zero as an empty database, so there is nothing to move aside.
    write_bytes(path_, "");
    {
        Prefs prefs(path_, log_);
        EXPECT_FALSE(prefs.has_key("level"));
        EXPECT_TRUE(prefs.set_int("level", 2));
    }
    EXPECT_TRUE(damaged_files().empty());
    EXPECT_TRUE(log_.captured().empty());
    EXPECT_EQ(Prefs(path_, log_).get_int("level"), 2);
}

TEST_F(PrefsTest, DatabaseWithoutAnyTableYetIsTakenAsAFreshStore) {
    // What a first start leaves when it is killed after making the file and before making its table.
    run_sql(path_, "PRAGMA journal_mode=WAL");
    {
        Prefs prefs(path_, log_);
        EXPECT_TRUE(prefs.set_int("level", 2));
    }
    EXPECT_TRUE(damaged_files().empty());
    EXPECT_TRUE(log_.captured().empty());
    EXPECT_EQ(Prefs(path_, log_).get_int("level"), 2);
}

TEST_F(PrefsTest, FailedWriteIsKeptForTheSessionAndWrittenByTheNextOne) {
    Prefs prefs(path_, log_);
    ASSERT_TRUE(prefs.set_int("coins", 10));

    // Another connection holds the write lock, so this write cannot commit.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &other), SQLITE_OK);
    // IMMEDIATE takes the write lock at once, without anything having to be written first.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_FALSE(prefs.set_int("coins", 20));
    EXPECT_FALSE(prefs.last_error().empty());
    EXPECT_TRUE(prefs.has_unsaved_changes());
    EXPECT_EQ(prefs.get_int("coins"), 20);
    EXPECT_FALSE(prefs.set_string("name", "Ana")) << "the lock is still held";
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    auto lines = log_.captured();
    // Two writes have failed by now, but only the first one logs, and its line names the key.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("coins"), std::string::npos) << lines[0];
    // This one write also carries the two that were held back: "coins" as 20 and "name" as "Ana".
    // Going back to normal adds the second log line.
    EXPECT_TRUE(prefs.set_int("level", 3));
    EXPECT_FALSE(prefs.has_unsaved_changes());
    EXPECT_TRUE(prefs.last_error().empty());
    EXPECT_EQ(log_.captured().size(), 2u);

    // The first store is still open, so these values cannot owe anything to a write made on
    // closing.
    Prefs reopened(path_, log_);
    EXPECT_EQ(reopened.get_int("coins"), 20);
    EXPECT_EQ(reopened.get_string("name"), "Ana");
    EXPECT_EQ(reopened.get_int("level"), 3);
}

// A store saved earlier, then a disk that refuses writes: what was saved still reads, this session's
// changes read over it, and they reach the file once it can be written again.
TEST_F(PrefsTest, UnwritableStoreReadsAsSavedAndTakesTheSessionsChangesLater) {
    using Fault = testing::FaultyVfs::Fault;
    const auto save_progress = [this] {
        Prefs prefs(path_, log_);
        prefs.set_int("Unlock", 4);
        prefs.set_string("player", "Ana");
        prefs.set_int("old", 1);
    };
    const struct {
        const char* name;
        Fault fault;
        bool at_open;  // the fault is there when the store opens, else it starts after the first write
    } cases[] = {
        {"read-only disk at start", Fault::read_only, true},
        {"disk turned read-only", Fault::read_only, false},
        {"disk full", Fault::full, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        save_progress();
        log_.clear_captured();
        if (c.at_open) vfs_.set(c.fault);
        {
            Prefs prefs(path_, log_);
            EXPECT_EQ(prefs.get_int("Unlock"), 4);
            if (!c.at_open) {
                EXPECT_TRUE(prefs.set_int("coins", 5));
                vfs_.set(c.fault);
            } else {
                ASSERT_EQ(log_.captured().size(), 1u);
                EXPECT_NE(log_.captured()[0].find(path_.string()), std::string::npos) << log_.captured()[0];
                // Opening under the fault is reported, but nothing has been changed yet, so there
                // is nothing to save.
                EXPECT_FALSE(prefs.has_unsaved_changes());
            }
            EXPECT_FALSE(prefs.set_int("Unlock", 5));
            EXPECT_FALSE(prefs.last_error().empty());
            EXPECT_FALSE(prefs.delete_key("old"));
            EXPECT_FALSE(prefs.set_all({{"a", 1}, {"b", std::string("two")}}));
            EXPECT_EQ(prefs.get_int("Unlock"), 5);
            EXPECT_EQ(prefs.get_string("player"), "Ana");
            EXPECT_FALSE(prefs.has_key("old"));
            EXPECT_EQ(prefs.get_string("b"), "two");
            EXPECT_TRUE(prefs.has_unsaved_changes());
            EXPECT_FALSE(prefs.flush());
            // The total is one in every case. With the fault there at the start, the line came
            // from opening and the refused writes add none; otherwise it came with the first
            // refused write.
            EXPECT_EQ(log_.captured().size(), 1u) << "one line when the store stops taking writes";
            // Opening another store under the fault can log a line of its own, so this follows the
            // count above.
            EXPECT_EQ(Prefs(path_, log_).get_int("Unlock"), 4) << "nothing reached the file";

            vfs_.set(Fault::none);
            // No new change is needed to bring the held ones to the file: flush alone writes them.
            EXPECT_TRUE(prefs.flush());
            EXPECT_FALSE(prefs.has_unsaved_changes());
        }
        Prefs reopened(path_, log_);
        EXPECT_EQ(reopened.get_int("Unlock"), 5);
        EXPECT_EQ(reopened.get_string("player"), "Ana");
        EXPECT_FALSE(reopened.has_key("old"));
        EXPECT_EQ(reopened.get_int("a"), 1);
        EXPECT_EQ(reopened.get_string("b"), "two");
    }
}

TEST_F(PrefsTest, ChangesKeptInMemoryAreWrittenAtTheEndOrReportedLost) {
    using Fault = testing::FaultyVfs::Fault;
    for (const bool writable_at_end : {true, false}) {
        SCOPED_TRACE(writable_at_end ? "writable at the end" : "still read-only at the end");
        Prefs(path_, log_).set_int("Unlock", 2);
        log_.clear_captured();
        vfs_.set(Fault::read_only);
        {
            Prefs prefs(path_, log_);
            // The held changes have to keep their order: 3 is wiped by delete_all, and the 7 set
            // afterwards must survive it.
            EXPECT_FALSE(prefs.set_int("Unlock", 3));
            EXPECT_FALSE(prefs.delete_all());
            EXPECT_FALSE(prefs.set_int("Unlock", 7));
            // Nothing is called on the store after this, so only its destruction can write the
            // changes.
            if (writable_at_end) vfs_.set(Fault::none);
        }
        vfs_.set(Fault::none);
        const auto lines = log_.captured();
        ASSERT_EQ(lines.size(), 2u);
        // Compares two truths, so the line must speak of loss when the file stayed read-only and
        // must not when it was written. The line before it came from opening under the fault.
        EXPECT_EQ(lines[1].find("lost") != std::string::npos, !writable_at_end) << lines[1];
        EXPECT_EQ(Prefs(path_, log_).get_int("Unlock"), writable_at_end ? 7 : 2);
    }
}

TEST_F(PrefsTest, KeysListEveryStoredKeyInOrderWithTheChangesKeptInMemory) {
    Prefs prefs(path_, log_);
    prefs.set_int("b", 1);
    prefs.set_string("a", "x");
    prefs.set_float("c", 0.5f);
    prefs.delete_key("b");
    EXPECT_EQ(prefs.keys(), (std::vector<std::string>{"a", "c"}));
    vfs_.set(testing::FaultyVfs::Fault::read_only);
    EXPECT_FALSE(prefs.set_int("d", 4));
    EXPECT_FALSE(prefs.delete_key("a"));
    // The file still holds "a" and "c"; the held changes take "a" away and add "d".
    EXPECT_EQ(prefs.keys(), (std::vector<std::string>{"c", "d"}));
    EXPECT_FALSE(prefs.delete_all());
    EXPECT_FALSE(prefs.set_int("e", 5));
    // A held delete_all hides "c" as well, though the file still has it, and only what was set
    // afterwards is listed.
    EXPECT_EQ(prefs.keys(), (std::vector<std::string>{"e"}));
    // Lifted before the store is destroyed, so its held changes can still be written then.
    vfs_.set(testing::FaultyVfs::Fault::none);
}

TEST_F(PrefsTest, StoreThatCannotBeMadeStartsEmptyAndIsMadeOnceItCan) {
    vfs_.set(testing::FaultyVfs::Fault::read_only);
    Prefs prefs(path_, log_);
    ASSERT_EQ(log_.captured().size(), 1u);
    EXPECT_FALSE(fs::exists(path_));
    EXPECT_FALSE(prefs.set_int("Unlock", 1));
    EXPECT_EQ(prefs.get_int("Unlock"), 1);
    vfs_.set(testing::FaultyVfs::Fault::none);
    // The first write that can succeed makes the file and takes the earlier "Unlock" along with
    // it.
    EXPECT_TRUE(prefs.set_int("coins", 3));
    EXPECT_EQ(Prefs(path_, log_).get_int("Unlock"), 1);
}

// The child writes one batch and ends just before its n-th file write, for every n the batch makes.
TEST_F(PrefsTest, BatchIsStoredWholeOrNotAtAllWhenTheProcessDies) {
    std::vector<Prefs::Entry> batch;
    for (int i = 0; i < 30; ++i) batch.push_back({"id" + std::to_string(i), "value " + std::to_string(i)});
    // Last in the batch, "start" serves as the mark that the batch went in: the 30 ids before it
    // must be present exactly when it is.
    batch.push_back({"start", 1});
    // The exit status with which the child says that set_all returned true; any other status
    // counts as an early end.
    constexpr int kFinished = 3;
    int ended_early = 0;
    // The upper bound only stops a runaway loop; the normal way out is the break, at the first n
    // the batch does not reach.
    for (int n = 1; n < 200; ++n) {
        SCOPED_TRACE(n);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        { Prefs(path_, log_).set_int("before", 1); }
        // No store is open at this point, so the child does not inherit a live SQLite connection,
        // which must not be carried across a fork.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Log child_log;
            Prefs prefs(path_, child_log);
            // Set once the store is open, so that the writes made by opening it are not counted.
            vfs_.exit_at_write(n);
            // The child leaves through _exit, so the store's destructor never runs and cannot
            // complete a batch that set_all left undone.
            const bool stored = prefs.set_all(batch);
            ::_exit(stored ? kFinished : 4);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        Prefs prefs(path_, log_);
        EXPECT_EQ(prefs.get_int("before"), 1);
        const bool started = prefs.get_int("start") == 1;
        for (int i = 0; i < 30; ++i) {
            EXPECT_EQ(prefs.has_key("id" + std::to_string(i)), started) << "id" << i;
        }
        if (WEXITSTATUS(status) == kFinished) {
            EXPECT_TRUE(started);
            break;
        }
        ++ended_early;
    }
    // Guards against a test that proves nothing: had the child finished at n = 1 or 2, hardly any
    // cut would have been tried.
    EXPECT_GT(ended_early, 1) << "the batch made too few writes to be cut anywhere";
    EXPECT_TRUE(log_.captured().empty());
}

// A pipe may hand over fewer bytes than asked for, so reading goes on until the int is whole. End
// of input and errors both give false, and value may then be partly overwritten.
bool read_int(int fd, int& value) {
    auto* bytes = reinterpret_cast<char*>(&value);
    std::size_t got = 0;
    while (got < sizeof value) {
        const ssize_t n = ::read(fd, bytes + got, sizeof value - got);
        if (n <= 0) return false;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

TEST_F(PrefsTest, EveryReturnedWriteSurvivesAKilledProcess) {
    constexpr std::size_t kReportsBeforeKill = 200;
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(fds[0]);
        Log child_log;
        Prefs prefs(path_, child_log);
        for (int i = 1;; ++i) {
            prefs.set_int("n", i);
            prefs.set_int("k" + std::to_string(i), i);
            // The number is sent only after both writes have returned, so each number the parent
            // reads stands for two writes that must be in the file.
            if (::write(fds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) ::_exit(1);
        }
    }
    ::close(fds[1]);
    // The parent has closed its own writing end, so once the child is dead and the pipe is
    // drained, read_int meets the end of input instead of waiting for ever.
    std::vector<int> reported;
    int value = 0;
    while (reported.size() < kReportsBeforeKill && read_int(fds[0], value)) reported.push_back(value);
    ::kill(child, SIGKILL);
    // Reports already in the pipe were sent after their writes returned, so they count too.
    while (read_int(fds[0], value)) reported.push_back(value);
    ::close(fds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Death by SIGKILL means that no destructor or exit handler had a chance to save anything.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer ended on its own";
    ASSERT_GE(reported.size(), kReportsBeforeKill);

    Prefs prefs(path_, log_);
    EXPECT_TRUE(log_.captured().empty());
    std::vector<int> missing;
    for (std::size_t j = 0; j < reported.size(); ++j) {
        // Reports must run 1, 2, 3 without a gap: index 0 holds 1.
        ASSERT_EQ(reported[j], static_cast<int>(j) + 1);
        if (prefs.get_int("k" + std::to_string(reported[j])) != reported[j]) missing.push_back(reported[j]);
    }
    EXPECT_TRUE(missing.empty()) << missing.size() << " returned writes lost, first k"
                                 << (missing.empty() ? 0 : missing.front());
    // The child may have finished one more write it never got to report.
    const int last = reported.back();
    // If the last report was 200, "n" may be 200, or 201 when the child was killed before
    // reporting again. It cannot be 202, because 201 would have been reported first.
    EXPECT_GE(prefs.get_int("n"), last);
    EXPECT_LE(prefs.get_int("n"), last + 1);
}

}  // namespace
}  // namespace limo::engine

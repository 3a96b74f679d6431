/*
 * Checks the ad impression log from both ends: the report written from rows, and the database that
 * keeps them. The report tests hand made-up rows straight to write_ads_report and compare the
 * text, so no database is involved. The storage tests share a fixture that gives each test an
 * empty temporary folder and a capturing log, whose lines show whether a problem was reported.
 */
#include "platform/adnet/impression_log.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/engine/log.h"

namespace limo::adnet {
namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kDay1 = 1798156800;  // 2026-12-25 00:00 UTC
// One day of seconds later, so rows from here on must land on a report line of their own.
constexpr std::int64_t kDay2 = kDay1 + 86400;

// Position and unit are the same in every row, leaving only the time and what the report groups,
// counts or adds up to vary.
Impression row(std::int64_t time, const char* event, const char* network, const char* format, double value) {
    return {time, event, network, format, "top-left", "unit", value};
}

std::string report(const std::vector<Impression>& rows, bool csv) {
    std::ostringstream out;
    write_ads_report(rows, csv, out);
    return out.str();
}

// The secondary network's rows come first, yet primary is expected first within the day, so lines
// are sorted rather than kept in input order. Two shows at 0.003 make 0.006, and the click raises
// its own count without adding a show.
TEST(AdsReport, TotalsPerDayNetworkAndFormatCountClicksApartAndAddTheShownValue) {
    const std::vector<Impression> rows = {
        row(kDay1 + 10, "show", "secondary", "banner", 0.003),
        row(kDay1 + 20, "show", "secondary", "banner", 0.003),
        row(kDay1 + 30, "show", "primary", "interstitial", 0.004),
        row(kDay1 + 31, "click", "primary", "interstitial", 0),
        row(kDay2 + 5, "show", "secondary", "banner", 0.003),
    };
    EXPECT_EQ(report(rows, true),
              "day,network,format,shows,clicks,value\n"
              "2026-12-25,primary,interstitial,1,1,0.004000\n"
              "2026-12-25,secondary,banner,2,0,0.006000\n"
              "2026-12-26,secondary,banner,1,0,0.003000\n");
    EXPECT_EQ(report(rows, false),
              "day         network    format            shows  clicks       value\n"
              "2026-12-25  primary    interstitial          1       1      0.0040\n"
              "2026-12-25  secondary  banner                2       0      0.0060\n"
              "2026-12-26  secondary  banner                1       0      0.0030\n");
    // With no rows the table becomes a sentence, while the CSV keeps its header so that programs
    // reading it still find the columns.
    EXPECT_EQ(report({}, false), "No ads shown yet.\n");
    EXPECT_EQ(report({}, true), "day,network,format,shows,clicks,value\n");
}

// A store of another version or a damaged one may hold any text where the network and the format go.
TEST(AdsReport, TextFromTheStoreIsQuotedAndDefusedInTheCsvAndEscapedInTheTable) {
    struct Case {
        const char* network;
        const char* format;
        const char* csv_row;
        const char* table_start;
    };
    // In the CSV, commas, quotes and line breaks force quoting, with inner quotes doubled. A field
    // starting with =, +, - or @ gets a leading apostrophe, as spreadsheets would take it for a
    // formula; a leading tab gets one too. Other control characters become text such as \x1b,
    // which would otherwise steer a terminal. The line break stays real inside CSV quotes but
    // turns into \x0a in the table.
    const Case cases[] = {
        {"a,b", "banner", "2026-12-25,\"a,b\",banner,1,0,0.000000", "2026-12-25  a,b        banner"},
        {"primary", "say \"hi\"", "2026-12-25,primary,\"say \"\"hi\"\"\",1,0,0.000000",
         "2026-12-25  primary    say \"hi\""},
        {"=HYPERLINK(\"x\")", "banner", "2026-12-25,\"'=HYPERLINK(\"\"x\"\")\",banner,1,0,0.000000",
         "2026-12-25  =HYPERLINK"},
        {"+1", "-2", "2026-12-25,'+1,'-2,1,0,0.000000", "2026-12-25  +1         -2"},
        {"@SUM(A1)", "\tx", "2026-12-25,'@SUM(A1),'\\x09x,1,0,0.000000", "2026-12-25  @SUM(A1)   \\x09x"},
        {"two\nlines", "\x1b]0;x\x07", "2026-12-25,\"two\nlines\",\\x1b]0;x\\x07,1,0,0.000000",
         "2026-12-25  two\\x0alines  \\x1b]0;x\\x07"},
    };
    for (const Case& c : cases) {
        const std::vector<Impression> rows = {row(kDay1, "show", c.network, c.format, 0)};
        EXPECT_EQ(report(rows, true),
                  std::string("day,network,format,shows,clicks,value\n") + c.csv_row + "\n")
            << c.network << " " << c.format;
        const std::string table = report(rows, false);
        // Skips the header line; rfind from position 0 then tests whether the row begins with the
        // expected text.
        const std::string second = table.substr(table.find('\n') + 1);
        EXPECT_EQ(second.rfind(c.table_start, 0), 0u) << second;
        // One line end for the header and one for the row: a raw line break from the store would
        // make three.
        EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 2) << table;
    }
}

class ImpressionLogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and test name keep tests running at the same time out of each other's
        // folders.
        folder_ =
            fs::temp_directory_path() / ("limo-impressions-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run with the same process id may have left behind.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        log_.start_capture();
    }
    void TearDown() override { fs::remove_all(folder_); }
    fs::path folder_;
    engine::Log log_;
};

TEST_F(ImpressionLogTest, RowsSurviveInTheDatabaseFileAndAReaderCreatesNothing) {
    const fs::path db = folder_ / "prefs.db";
    {
        ImpressionLog log(db, log_);
        std::int64_t t = kDay1;
        // Rows are recorded with time 0 and stamped by this clock, which moves on one second per
        // call: kDay1 for the show, kDay1 + 1 for the click.
        log.set_clock([&] { return t++; });
        log.record({0, "show", "video", "video", "full-screen", "rewardedVideo", 0.012});
        log.record({0, "click", "secondary", "interstitial", "full-screen", "fb-interstitial-0", 0});
    }
    ImpressionLog reader(db, log_, /*writing=*/false);
    const auto rows = reader.rows();
    // An assertion that stops the test here, as the lines below index into rows.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].time, kDay1);
    EXPECT_EQ(rows[0].unit_id, "rewardedVideo");
    EXPECT_DOUBLE_EQ(rows[0].value, 0.012);
    EXPECT_EQ(rows[1].event, "click");
    EXPECT_EQ(rows[1].time, kDay1 + 1);

    ImpressionLog missing(folder_ / "none.db", log_, /*writing=*/false);
    EXPECT_TRUE(missing.rows().empty());
    EXPECT_FALSE(fs::exists(folder_ / "none.db"));
    // Covers the whole test: opening a missing file for reading gives no rows and is not reported
    // as a problem either.
    EXPECT_TRUE(log_.captured().empty());
}

TEST_F(ImpressionLogTest, PastTenThousandRowsTheOldestAreDropped) {
    ImpressionLog log(":memory:", log_);
    // Five rows too many, numbered from 0, so unit-0 to unit-4 must go and unit-5 becomes the
    // oldest left.
    for (int i = 0; i < ImpressionLog::kMostRows + 5; ++i)
        log.record({0, "show", "primary", "banner", "top", "unit-" + std::to_string(i), 0.004});
    const auto rows = log.rows();
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(ImpressionLog::kMostRows));
    EXPECT_EQ(rows.front().unit_id, "unit-5");
    EXPECT_EQ(rows.back().unit_id, "unit-" + std::to_string(ImpressionLog::kMostRows + 4));
}

TEST_F(ImpressionLogTest, ADatabaseThatCannotBeOpenedIsOneLogLineAndNothingIsRecorded) {
    ImpressionLog log(folder_, log_);  // a folder, not a database file
    log.record({0, "show", "primary", "banner", "top", "unit", 0.004});
    log.record({0, "show", "primary", "banner", "top", "unit", 0.004});
    EXPECT_FALSE(log.is_open());
    EXPECT_TRUE(log.rows().empty());
    // Two failed records still leave a single line, so the failure is not logged again for each
    // row.
    ASSERT_EQ(log_.captured().size(), 1u);
    EXPECT_EQ(log_.captured()[0].rfind("Impression log: could not open ", 0), 0u) << log_.captured()[0];
}

}  // namespace
}  // namespace limo::adnet

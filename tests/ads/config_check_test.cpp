/*
 * Feeds configurations to run_config_check and compares the exit code and the printed lines with
 * what a publisher should see. Two tests change the bundled configuration in memory and hand it to
 * check_text, which goes through a temporary file because the check takes a path or an address.
 * The last test compares the committed schema with the one generated from the key table. The
 * bundled files are looked up under LIMO_SOURCE_DIR, which must name the source tree when the
 * tests run.
 */
#include "ads/config_check.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "ads/ad_config.h"
#include "tests/support/config_server.h"

namespace limo::ads {
namespace {

namespace fs = std::filesystem;

fs::path source_dir() {
    return std::getenv("LIMO_SOURCE_DIR");
}

nlohmann::json bundled() {
    std::ifstream in(source_dir() / "assets" / "remote-config.json");
    return nlohmann::json::parse(in);
}

struct Checked {
    int exit_code;
    std::string out;
};

Checked check_text(const std::string& text) {
    // The name of the running test is part of the file name, so tests run side by side in separate
    // processes do not overwrite each other's file.
    const fs::path file =
        fs::temp_directory_path() /
        ("limo-check-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
         ".json");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the check opens it.
    std::ofstream(file) << text;
    std::ostringstream out;
    const int rc = run_config_check(file.string(), out);
    fs::remove(file);
    return {rc, out.str()};
}

TEST(ConfigCheckTest, TheBundledConfigurationIsAsTheGameExpects) {
    std::ostringstream out;
    EXPECT_EQ(run_config_check((source_dir() / "assets" / "remote-config.json").string(), out), 0)
        << out.str();
    // The count is part of the expected text, so this number has to follow when the set of keys
    // changes.
    EXPECT_NE(out.str().find("all 36 keys as the game expects"), std::string::npos) << out.str();
}

// Each row changes one key of the bundled configuration and names the line the check must print.
TEST(ConfigCheckTest, EachDifferenceIsReportedWithWhatTheGameWillDo) {
    struct Case {
        const char* what;
        const char* key;
        nlohmann::json value;  // null: remove the key
        const char* expected_line;
    };
    // The expected line is searched for as a part of the output, so some rows give only its
    // beginning. Where a value is replaced, the row spells out the result: a refresh of 10 is read
    // as 30, and a cap of -2 as 0. The value 4294967296 is 2 to the power of 32, one more than 32
    // bits can hold, and is reported as a wrong type, not as out of range.
    const Case cases[] = {
        {"unknown key", "AdsOnSettings", true, "unknown key \"AdsOnSettings\": the game does not read it"},
        {"flag as text", "AdsOnSetting", "true",
         "wrong type for \"AdsOnSetting\": expected boolean, got string \"true\": the game reads false, so "
         "this "
         "is off: master switch"},
        {"flag as number", "FirstAttemptIsOn", 1,
         "wrong type for \"FirstAttemptIsOn\": expected boolean, got number 1"},
        {"integer with a fraction", "PrioritySetting", 2.5,
         "wrong type for \"PrioritySetting\": expected integer, got number 2.5: the game reads 0"},
        {"refresh too short", "BannerRefreshSeconds", 10,
         "out of range for \"BannerRefreshSeconds\": expected 0 or 30 to 120, got 10: the game reads 30"},
        {"negative cap", "InterstitialMaxPerSession", -2,
         "out of range for \"InterstitialMaxPerSession\": expected at least 0, got -2: the game reads 0"},
        {"integer too large", "PrioritySetting", 4294967296LL, "wrong type for \"PrioritySetting\""},
        {"integer as text", "PrioritySetting", "2",
         "wrong type for \"PrioritySetting\": expected integer, got string"},
        {"id as number", "FbRewardedId", 7,
         "wrong type for \"FbRewardedId\": expected string, got number 7: the game stores an empty "
         "\"FbMainRewardedId\""},
        {"id as null", "UnityId", nlohmann::json::array(),
         "wrong type for \"UnityId\": expected string, got array"},
        {"missing id", "BannerId1", nullptr,
         "missing key \"BannerId1\" (string): the game stores an empty \"MainBannerId01\", so that ad never "
         "loads "
         "from the next start"},
        {"missing switch", "GameBannerT", nullptr,
         "missing key \"GameBannerT\" (boolean): the game reads false, so this is off"},
    };
    for (const auto& c : cases) {
        nlohmann::json config = bundled();
        // A null in the table erases the key, so a row cannot try a JSON null as a value; the
        // UnityId row uses an empty array.
        if (c.value.is_null())
            config.erase(c.key);
        else
            config[c.key] = c.value;
        const Checked got = check_text(config.dump());
        EXPECT_EQ(got.exit_code, 1) << c.what;
        EXPECT_NE(got.out.find(c.expected_line), std::string::npos) << c.what << ":\n" << got.out;
        // One change must give exactly one complaint; a second message about the same key would
        // alter this count.
        EXPECT_NE(got.out.find(": 1 problem\n"), std::string::npos) << c.what << ":\n" << got.out;
    }
}

// A key of the configuration is printed to the publisher's terminal: it must not be able to command it.
TEST(ConfigCheckTest, ControlCharactersInAKeyAreShownEscaped) {
    nlohmann::json config = bundled();
    // The length of 12 is needed because the text holds a zero byte as its eleventh character;
    // without it the string would end after ten.
    config[std::string("\x1b]0;owned\x07\0x", 12)] = 1;
    const Checked got = check_text(config.dump());
    EXPECT_EQ(got.exit_code, 1);
    EXPECT_NE(got.out.find("unknown key \"\\x1b]0;owned\\x07\\x00x\": the game does not read it"),
              std::string::npos)
        << got.out;
    // The length of 3 keeps the zero byte in the searched set, so none of the three raw bytes may
    // appear anywhere in the output.
    EXPECT_EQ(got.out.find_first_of(std::string("\x1b\x07\0", 3)), std::string::npos) << got.out;
}

TEST(ConfigCheckTest, WhatTheGameCannotUseAtAllSaysWhyAndFails) {
    // Three different failures: text that is not JSON, valid JSON that is not an object, and an
    // empty file.
    for (const char* text : {"not json {", "[1, 2, 3]", ""}) {
        const Checked got = check_text(text);
        EXPECT_EQ(got.exit_code, 1) << text;
        EXPECT_NE(got.out.find("cannot use file://"), std::string::npos) << text << ":\n" << got.out;
        EXPECT_NE(got.out.find("defaults (ads off)"), std::string::npos) << got.out;
    }
    std::ostringstream out;
    const std::string silent = "http://127.0.0.1:" + std::to_string(testing::closed_port()) + "/config.json";
    EXPECT_EQ(run_config_check(silent, out), 1);
    EXPECT_NE(out.str().find("cannot use " + silent), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("fetch failed"), std::string::npos) << out.str();
}

TEST(ConfigCheckTest, TheCommittedSchemaIsTheOneTheKeyTableMakes) {
    std::ifstream in(source_dir() / "docs" / "remote-config.schema.json");
    ASSERT_TRUE(in) << "docs/remote-config.schema.json is missing";
    std::stringstream committed;
    committed << in.rdbuf();
    // The texts are compared whole, so even a change of spacing in the generated schema asks for a
    // new committed file.
    EXPECT_EQ(committed.str(), remote_config_schema())
        << "the key table changed: run `limo --config-schema > docs/remote-config.schema.json`";
    const auto schema = nlohmann::json::parse(committed.str());
    EXPECT_EQ(schema["properties"].size(), AdConfig::keys.size());
    // The bundled configuration names exactly the keys of the schema.
    const nlohmann::json config = bundled();
    // This loop looks one way only. A key that the bundled file lacks is caught by the first test,
    // since the check reports missing keys.
    for (auto it = config.begin(); it != config.end(); ++it)
        EXPECT_TRUE(schema["properties"].contains(it.key())) << it.key();
}

}  // namespace
}  // namespace limo::ads

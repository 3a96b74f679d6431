// The configuration table: every row names its key once and reaches the fields its kind needs, and the
// stored key of every id follows from its remote key.
#include "ads/ad_config.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace limo::ads {
namespace {

// "BannerId1" is stored as "MainBannerId01", "FbLeftBannerId" as "FbMainLeftBannerId"; "UnityId" as itself.
std::string stored_key_for(std::string remote) {
    if (remote == "UnityId") return remote;
    if (!remote.empty() && (remote.back() == '1' || remote.back() == '2'))
        remote.insert(remote.size() - 1, "0");
    if (remote.rfind("Fb", 0) == 0) return "FbMain" + remote.substr(2);
    return "Main" + remote;
}

TEST(AdConfig, EveryKeyAndEveryStoredKeyIsNamedOnce) {
    std::set<std::string_view> keys, stored;
    for (const ConfigKey& k : AdConfig::keys) {
        EXPECT_TRUE(keys.insert(k.key).second) << k.key;
        if (k.is_id()) {
            EXPECT_TRUE(stored.insert(k.stored_key).second) << k.stored_key;
        }
    }
    EXPECT_EQ(stored.size(), 24u);
}

TEST(AdConfig, EachRowReachesTheFieldsOfItsKind) {
    for (const ConfigKey& k : AdConfig::keys) {
        SCOPED_TRACE(std::string(k.key));
        EXPECT_FALSE(k.meaning.empty());
        switch (k.type) {
            case ConfigType::Flag:
                EXPECT_TRUE(k.flag && !k.integer && !k.is_id());
                break;
            case ConfigType::Integer:
                EXPECT_TRUE(k.integer && !k.flag && !k.is_id());
                break;
            case ConfigType::Text:
                EXPECT_TRUE(k.is_id());
                EXPECT_EQ(k.stored_key, stored_key_for(std::string(k.key)));
                // Slot 1 and 2 ids end in their slot's digit; slot 0 ids end in none.
                const char last = k.key.back();
                const ConfigGroup expected = last == '1'          ? ConfigGroup::Slot1Id
                                             : last == '2'        ? ConfigGroup::Slot2Id
                                             : k.key == "UnityId" ? ConfigGroup::VideoId
                                                                  : ConfigGroup::Slot0Id;
                EXPECT_EQ(k.group, expected);
                break;
        }
    }
}

// The bundled default is what the game runs on without a server: every key the table requires, of the
// table's type, and nothing else; ads on, and every id there, since an empty id is stored and never loads.
TEST(AdConfig, TheBundledDefaultCarriesEveryRequiredKeyOfTheTable) {
    const char* source = std::getenv("LIMO_SOURCE_DIR");
    ASSERT_NE(source, nullptr) << "run through ctest, which sets LIMO_SOURCE_DIR";
    std::ifstream in(std::filesystem::path(source) / "assets" / "remote-config.json");
    const nlohmann::json bundled = nlohmann::json::parse(in);
    std::size_t required = 0;
    for (const ConfigKey& k : AdConfig::keys) {
        const std::string key(k.key);
        SCOPED_TRACE(key);
        if (k.optional) {
            EXPECT_FALSE(bundled.contains(key)) << "a publisher's control is off unless a server turns it on";
            continue;
        }
        ++required;
        ASSERT_TRUE(bundled.contains(key));
        switch (k.type) {
            case ConfigType::Flag:
                EXPECT_TRUE(bundled[key].is_boolean());
                break;
            case ConfigType::Integer:
                EXPECT_TRUE(bundled[key].is_number_integer());
                break;
            case ConfigType::Text:
                ASSERT_TRUE(bundled[key].is_string());
                EXPECT_FALSE(bundled[key].get<std::string>().empty());
                break;
        }
    }
    EXPECT_EQ(bundled.size(), required) << "a key the game does not read";
    EXPECT_TRUE(bundled.value("AdsOnSetting", false));
}

}  // namespace
}  // namespace limo::ads

/*
 * Checks how the game's asset folder is found from the path of the executable, using small trees
 * built under the system's temporary folder. A folder counts as the assets when it holds
 * gameplay_map.json, and the search reports both what it found and where it looked. LIMO_ASSETS
 * changes the result for the whole process, so the fixture puts its value aside before each test
 * and the tests that need it set their own.
 */
#include "scenes/build_list.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>

namespace limo::scenes {
namespace {

namespace fs = std::filesystem;

// A temporary tree laid out like an installed prefix, a build inside a source tree, or neither.
class AssetSearchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The test's own name is part of the path, so two tests do not build in the same tree.
        root = fs::temp_directory_path() /
               ("limo-assets-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // An earlier run that was cut short may have left files here, and a leftover map would be
        // found by the search.
        fs::remove_all(root);
        fs::create_directories(root);
        if (const char* env = std::getenv("LIMO_ASSETS")) saved_env = env;
        // The variable overrides the search, so with it set the made-up trees would not be looked
        // at.
        unsetenv("LIMO_ASSETS");
    }
    void TearDown() override {
        if (saved_env) setenv("LIMO_ASSETS", saved_env->c_str(), 1);
        fs::remove_all(root);
    }
    // Makes the folder pass as assets by giving it the map file; its content does not matter to
    // these tests, only that it exists. Returns the full path to compare with.
    fs::path assets_at(const fs::path& dir) {
        fs::create_directories(root / dir);
        std::ofstream(root / dir / "gameplay_map.json") << "{}";
        return root / dir;
    }
    // Creates an empty file that is not run: only its place in the tree matters as the start of
    // the search.
    fs::path executable_at(const fs::path& file) {
        fs::create_directories((root / file).parent_path());
        std::ofstream(root / file) << "";
        return root / file;
    }

    fs::path root;
    std::optional<std::string> saved_env;
};

TEST_F(AssetSearchTest, AnInstalledGameReadsShareGamesLimoBesideItsFolder) {
    const fs::path share = assets_at("prefix/share/games/limo");
    assets_at("prefix/games/assets");  // a share folder wins over anything nearer
    // From both games and bin the way is one folder up to the prefix and then down into
    // share/games/limo.
    EXPECT_EQ(find_asset_dir(executable_at("prefix/games/limo")).found, share);
    EXPECT_EQ(find_asset_dir(executable_at("prefix/bin/limo")).found, share);
    // share/limo is the player's data folder, never the game's assets.
    assets_at("other/share/limo");
    EXPECT_TRUE(find_asset_dir(executable_at("other/games/limo")).found.empty());
}

TEST_F(AssetSearchTest, ABuildFindsTheSourceTreesAssetsAboveIt) {
    // The executable lies in src/build/ci/app, so the search must climb past app, ci and build to
    // reach src.
    const fs::path assets = assets_at("src/assets");
    EXPECT_EQ(find_asset_dir(executable_at("src/build/ci/app/limo")).found, assets);
}

TEST_F(AssetSearchTest, AFolderWithoutTheMapIsNotTheAssets) {
    fs::create_directories(root / "prefix/share/games/limo");
    const AssetSearch search = find_asset_dir(executable_at("prefix/games/limo"));
    EXPECT_TRUE(search.found.empty());
    // Stops here when nothing was looked at, since front() needs an element.
    ASSERT_FALSE(search.looked.empty());
    EXPECT_EQ(search.looked.front(), root / "prefix/share/games/limo");
}

TEST_F(AssetSearchTest, LimoAssetsOverridesAndIsTheOnlyPlaceLookedAt) {
    // A good folder stands where the search would find it, so the second half also shows that a
    // wrong LIMO_ASSETS does not fall back to it.
    assets_at("src/assets");
    const fs::path chosen = assets_at("elsewhere");
    setenv("LIMO_ASSETS", chosen.c_str(), 1);
    EXPECT_EQ(find_asset_dir(executable_at("src/build/limo")).found, chosen);

    setenv("LIMO_ASSETS", (root / "missing").c_str(), 1);
    const AssetSearch search = find_asset_dir(executable_at("src/build/limo"));
    EXPECT_TRUE(search.found.empty());
    EXPECT_EQ(search.looked, std::vector<fs::path>{root / "missing"});
}

TEST_F(AssetSearchTest, TheRunningTestFindsThisSourceTreesAssets) {
    EXPECT_TRUE(fs::is_regular_file(default_asset_dir() / "gameplay_map.json"));
}

// What every fixture that needs the assets reads: without them it fails with the reason, not a crash.
TEST_F(AssetSearchTest, NoAssetsForTheRunningProgramIsAnErrorNamingWhereItLooked) {
    // With the variable set, the one place looked at is known, so the whole message can be
    // compared wherever the test program lies.
    setenv("LIMO_ASSETS", (root / "missing").c_str(), 1);
    try {
        default_asset_dir();
        // Reached only when nothing was thrown. An exception of another type passes the handler
        // and is reported by GoogleTest as a failure.
        ADD_FAILURE() << "default_asset_dir returned without assets";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "the game's assets are not in " + (root / "missing").string() +
                                             "; set LIMO_ASSETS to the folder that holds gameplay_map.json");
    }
}

}  // namespace
}  // namespace limo::scenes

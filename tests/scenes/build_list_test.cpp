/*
 * Checks where the game looks for its asset folder, given the path of its executable. The fixture
 * builds a small directory tree under the temporary folder and takes LIMO_ASSETS out of the
 * environment, so only the tree decides the result. find_asset_dir returns the folder it found,
 * empty if none, and the places it looked at in order.
 */
#include "scenes/build_list.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

namespace limo::scenes {
namespace {

namespace fs = std::filesystem;

// A temporary tree laid out like an installed prefix, a build inside a source tree, or neither.
class AssetSearchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root = fs::temp_directory_path() /
               ("limo-assets-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what a run that was cut short may have left under the same name.
        fs::remove_all(root);
        fs::create_directories(root);
        // Copied before unsetenv, which may make the pointer from getenv invalid.
        if (const char* env = std::getenv("LIMO_ASSETS")) saved_env = env;
        unsetenv("LIMO_ASSETS");
    }
    void TearDown() override {
        if (saved_env) setenv("LIMO_ASSETS", saved_env->c_str(), 1);
        fs::remove_all(root);
    }
    // The map file is what makes a folder count as assets; its content does not matter to the
    // search.
    fs::path assets_at(const fs::path& dir) {
        fs::create_directories(root / dir);
        std::ofstream(root / dir / "gameplay_map.json") << "{}";
        return root / dir;
    }
    fs::path executable_at(const fs::path& file) {
        fs::create_directories((root / file).parent_path());
        std::ofstream(root / file) << "";
        return root / file;
    }

    fs::path root;
    std::optional<std::string> saved_env;
};

TEST_F(AssetSearchTest, AnInstalledGameReadsShareLimoBesideItsBinFolder) {
    const fs::path share = assets_at("prefix/share/limo");
    assets_at("prefix/bin/assets");  // a share folder wins over anything nearer
    EXPECT_EQ(find_asset_dir(executable_at("prefix/bin/limo")).found, share);
}

TEST_F(AssetSearchTest, ABuildFindsTheSourceTreesAssetsAboveIt) {
    // The executable's folder is src/build/ci/app, so the search has to climb three levels to
    // reach src.
    const fs::path assets = assets_at("src/assets");
    EXPECT_EQ(find_asset_dir(executable_at("src/build/ci/app/limo")).found, assets);
}

TEST_F(AssetSearchTest, AFolderWithoutTheMapIsNotTheAssets) {
    fs::create_directories(root / "prefix/share/limo");
    const AssetSearch search = find_asset_dir(executable_at("prefix/bin/limo"));
    EXPECT_TRUE(search.found.empty());
    ASSERT_FALSE(search.looked.empty());
    // The share folder exists but lacks the map; it is still listed as the first place looked at.
    EXPECT_EQ(search.looked.front(), root / "prefix/share/limo");
}

TEST_F(AssetSearchTest, LimoAssetsOverridesAndIsTheOnlyPlaceLookedAt) {
    // A decoy the normal search would find; neither the chosen folder nor the missing one below
    // may fall back to it.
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
    // Uses the real executable's location, as SetUp has removed any override.
    EXPECT_TRUE(fs::is_regular_file(default_asset_dir() / "gameplay_map.json"));
}

}  // namespace
}  // namespace limo::scenes

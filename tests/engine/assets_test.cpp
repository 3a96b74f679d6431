/*
 * Checks that the asset cache loads an entry once and frees it only when nobody outside the cache
 * holds it.
 */
#include "platform/engine/assets.h"

#include "platform/engine/engine.h"
#include "tests/engine/engine_fixture.h"

namespace limo::engine {
namespace {

TEST(Assets, ReleaseUnusedDropsOnlyWhatNothingHolds) {
    AssetCache cache;
    int loads = 0;
    auto load = [&] {
        ++loads;
        return std::make_shared<std::string>("mesh");
    };
    auto held = cache.get<std::string>("held", load);
    // The returned pointer is dropped at once, leaving the cache as the only owner of this entry.
    cache.get<std::string>("loose", load);
    EXPECT_EQ(cache.get<std::string>("held", load), held);
    // Three gets but two loads: the second get of "held" was answered from the cache.
    EXPECT_EQ(loads, 2);
    EXPECT_EQ(cache.release_unused(), 1u);
    EXPECT_TRUE(cache.contains("held"));
    EXPECT_FALSE(cache.contains("loose"));
}

}  // namespace
}  // namespace limo::engine

/*
 * Drives a list that owns its items through unique_ptr while each item stores its own index in the
 * list. Taking an item leaves a gap that iteration and size skip, and close_gaps packs the rest
 * together and rewrites their indexes once enough places are gaps.
 */
#include "platform/engine/gap_list.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

namespace limo::engine {
namespace {

using ::testing::ElementsAre;

struct Item {
    int value;
    std::size_t place = 0;
};
struct ItemPlace {
    static std::size_t& of(Item& i) { return i.place; }
};
using List = GapList<std::unique_ptr<Item>, Item, ItemPlace>;

std::vector<int> values(const List& list) {
    std::vector<int> out;
    for (const auto& i : list) out.push_back(i->value);
    return out;
}

TEST(GapListTest, TakenItemsLeaveGapsThatCloseOnlyOnceHalfTheListIsGaps) {
    List list;
    // Raw pointers stay usable only while the list owns the item: a taken item dies with the
    // temporary that take returns.
    std::vector<Item*> items;
    for (int v = 0; v < 6; ++v) {
        auto owned = std::make_unique<Item>(Item{v});
        items.push_back(owned.get());
        list.push_back(std::move(owned));
    }
    EXPECT_EQ(list.take(*items[1])->value, 1);
    EXPECT_EQ(list.take(*items[4])->value, 4);
    list.close_gaps();  // two gaps of six: they stay, and so do the places
    EXPECT_EQ(list.places(), 6u);
    EXPECT_EQ(items[5]->place, 5u);
    EXPECT_THAT(values(list), ElementsAre(0, 2, 3, 5));
    EXPECT_EQ(list.size(), 4u);
    EXPECT_FALSE(list.holds(Item{1, 1}));  // another item at a taken place
    // Places 0, 1 and 4 are now gaps, so items 2, 3 and 5 move to places 0, 1 and 2.
    list.take(*items[0]);
    list.close_gaps();  // three of six
    EXPECT_EQ(list.places(), 3u);
    EXPECT_THAT(values(list), ElementsAre(2, 3, 5));
    EXPECT_EQ(items[2]->place, 0u);
    EXPECT_EQ(items[5]->place, 2u);
    EXPECT_TRUE(list.holds(*items[5]));
    list.take(*items[3]);
    list.push_back(std::make_unique<Item>(Item{6}));
    EXPECT_THAT(values(list), ElementsAre(2, 5, 6));
    list.take(*items[2]);
    list.take(*items[5]);
    EXPECT_THAT(values(list), ElementsAre(6));  // gaps at the front are skipped too
}

}  // namespace
}  // namespace limo::engine

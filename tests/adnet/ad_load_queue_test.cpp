/*
 * Checks the queue that decides whether a simulated ad load fills and when its answer arrives.
 * Time is passed in as plain numbers, so no test waits: it schedules requests, calls run_due with
 * a later time and looks at what the callbacks recorded. Fill results come from seeded draws,
 * which lets tests compare whole sequences between queues.
 */
#include "platform/adnet/ad_load_queue.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace limo::adnet {
namespace {

// Requests `count` loads of one unit at time 0 and returns which filled, in order.
std::vector<bool> fills(AdLoadQueue& queue, int count, const std::string& unit = "unit") {
    std::vector<bool> out;
    for (int i = 0; i < count; ++i)
        queue.schedule(unit, false, 0, [&](const LoadOutcome& o) { out.push_back(o.filled); });
    // Far beyond any delay used here, so every callback runs before the vector it writes to is
    // returned.
    queue.run_due(1e9);
    return out;
}

AdInventory half_fill(std::uint64_t seed) {
    AdInventory inventory;
    inventory.default_fill_rate = 0.5;
    inventory.seed = seed;
    return inventory;
}

TEST(AdLoadQueue, SameSeedGivesSameFillsAndAnotherSeedOthers) {
    AdLoadQueue a(half_fill(7)), b(half_fill(7)), c(half_fill(8));
    auto fa = fills(a, 64), fb = fills(b, 64), fc = fills(c, 64);
    EXPECT_EQ(fa, fb);
    EXPECT_NE(fa, fc);
    // A rate of one half fills some and not all.
    EXPECT_GT(std::count(fa.begin(), fa.end(), true), 16);
    // Of 64 draws at one half about 32 fill; the bounds accept 17 to 47. The seed is fixed, so the
    // result does not vary between runs.
    EXPECT_LT(std::count(fa.begin(), fa.end(), true), 48);
}

TEST(AdLoadQueue, SetInventoryRestartsTheDraws) {
    AdLoadQueue queue(half_fill(3));
    auto first = fills(queue, 32);
    queue.set_inventory(half_fill(3));
    // Without a restart these would be draws 33 to 64 of the sequence and would not be expected to
    // match the first 32.
    EXPECT_EQ(fills(queue, 32), first);
}

TEST(AdLoadQueue, OutcomesByRateIdAndTestId) {
    struct Case {
        const char* name;
        double rate;
        std::string unit;
        bool always;
        bool filled;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"full fill", 1.0, "unit", false, true, ""},
        {"no fill", 0.0, "unit", false, false, "Nothing to show"},
        {"test id fills at rate 0", 0.0, "unit", true, true, ""},
        {"empty id never fills", 1.0, "", true, false, kInvalidUnitIdError},
    };
    for (const auto& c : cases) {
        AdInventory inventory;
        inventory.default_fill_rate = c.rate;
        inventory.no_fill_error = "Nothing to show";
        AdLoadQueue queue(inventory);
        // Rates 0 and 1 leave nothing to chance, so all eight repeats must agree.
        for (int i = 0; i < 8; ++i) {
            // Starts as the opposite of the expected result, so a callback that never runs fails
            // the test.
            LoadOutcome got{!c.filled, "unset"};
            queue.schedule(c.unit, c.always, 0, [&](const LoadOutcome& o) { got = o; });
            queue.run_due(10);
            EXPECT_EQ(got.filled, c.filled) << c.name;
            EXPECT_EQ(got.error, c.error) << c.name;
        }
    }
}

TEST(AdLoadQueue, PerUnitRateOverridesTheDefaultAndSetFillRateChangesBoth) {
    AdInventory inventory;
    inventory.default_fill_rate = 1.0;
    inventory.fill_rates["dry"] = 0.0;
    AdLoadQueue queue(inventory);
    EXPECT_EQ(fills(queue, 4, "dry"), std::vector<bool>(4, false));
    EXPECT_EQ(fills(queue, 4, "wet"), std::vector<bool>(4, true));
    queue.set_fill_rate(1.0);
    // The unit's own rate of 0 would still block these loads if the call changed only the default.
    EXPECT_EQ(fills(queue, 4, "dry"), std::vector<bool>(4, true));
}

TEST(AdLoadQueue, DeliversOnlyOnceTheDelayHasPassedInRequestOrder) {
    AdInventory inventory;
    inventory.load_delay = 0.5;
    AdLoadQueue queue(inventory);
    std::vector<int> order;
    queue.schedule("a", false, 1.0, [&](const LoadOutcome&) { order.push_back(1); });
    queue.schedule("b", false, 1.0, [&](const LoadOutcome&) { order.push_back(2); });
    // Requested at 1.0 with a delay of 0.5, both are due at 1.5: 1.49 is too early, and exactly
    // 1.5 counts as due.
    queue.run_due(1.49);
    EXPECT_TRUE(order.empty());
    queue.run_due(1.5);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(queue.pending(), 0u);
}

TEST(AdLoadQueue, HeldRequestsDrawAndCountNothingUntilLetGoAndThenGoOutInOrderAsOfThatTime) {
    // Equal seeds make the unheld queue the reference for the draws compared at the end.
    AdLoadQueue held(half_fill(5)), plain(half_fill(5));
    held.set_consent(AdConsent::Personalised);
    held.hold(true, 0);
    std::vector<std::string> order;
    for (const char* unit : {"a", "b", "c"})
        held.schedule(unit, false, 0, [&order, unit](const LoadOutcome&) { order.push_back(unit); });
    held.run_due(1e9);
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(held.requests_with(AdConsent::Personalised), 0);
    EXPECT_EQ(held.held(), 3u);

    held.hold(false, 10);  // sent at 10 s: due one load delay later
    EXPECT_EQ(held.requests_with(AdConsent::Personalised), 3);
    // Counted from the request at 0 the loads would have been due long ago; counted from the
    // release at 10 they are due at 11.
    held.run_due(10.5);
    EXPECT_TRUE(order.empty());
    held.run_due(11);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c"}));
    // Each held request drew once when sent, as it would have unheld: the later draws are the same.
    fills(plain, 3);
    EXPECT_EQ(fills(held, 16), fills(plain, 16));
}

}  // namespace
}  // namespace limo::adnet

#include "platform/render/view_scaler.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>

namespace limo::render {
namespace {

constexpr float kBudget = 1.0f / 60;

// A machine: how long a frame takes at a scale, jittered by a tenth either way, with a frame of a
// tenth of a second now and then (a scene loading, the machine busy elsewhere).
struct Machine {
    std::function<float(float)> seconds_at;
    std::mt19937 random{7};
    int frames = 0;
    float next(float scale) {
        ++frames;
        if (frames % 97 == 0) return 0.1f;
        return seconds_at(scale) * std::uniform_real_distribution<float>(0.9f, 1.1f)(random);
    }
};

// Runs the scaler for `seconds` of frames; returns how long each scale was drawn at.
std::map<float, float> drive(ViewScaler& scaler, Machine& machine, float seconds) {
    std::map<float, float> time_at;
    for (float t = 0; t < seconds;) {
        const float s = scaler.scale();
        const float frame = machine.next(s);
        time_at[std::round(s * 100) / 100] += frame;
        scaler.frame(frame);
        t += frame;
    }
    return time_at;
}

// Frame time as a part that does not depend on the view's size plus one that grows with its pixels.
std::function<float(float)> fit(float fixed_ms, float full_view_ms) {
    return [=](float s) { return (fixed_ms + full_view_ms * s * s) / 1000; };
}

TEST(ViewScalerTest, SettlesWhereFramesFitTheBudget) {
    struct Case {
        const char* machine;
        float fixed_ms, full_view_ms, start, low, high;
    };
    const Case cases[] = {
        {"fast: rises from the software default to the whole window", 2, 8, 0.4f, 1.0f, 1.0f},
        {"a full view just fits: rises to it", 4, 8.5f, 0.4f, 1.0f, 1.0f},
        {"slow: comes down from the whole window", 4, 36, 1.0f, 0.5f, 0.55f},
        {"slower still: comes down to where it fits", 10, 60, 1.0f, 0.3f, 0.3f},
        {"too slow for any size: stops at the floor", 30, 60, 1.0f, 0.25f, 0.25f},
    };
    for (const Case& c : cases) {
        ViewScaler::Tuning tuning;
        tuning.start = c.start;
        ViewScaler scaler(tuning);
        Machine machine{fit(c.fixed_ms, c.full_view_ms)};
        drive(scaler, machine, 30);
        EXPECT_GE(scaler.scale(), c.low - 1e-4f) << c.machine;
        EXPECT_LE(scaler.scale(), c.high + 1e-4f) << c.machine;
        if (scaler.scale() > tuning.floor + 1e-4f) {
            EXPECT_LT(machine.seconds_at(scaler.scale()), kBudget)
                << c.machine << ": settled over the budget";
        }
        // Settled means settled: another half minute changes nothing.
        const int changes = scaler.changes();
        drive(scaler, machine, 30);
        EXPECT_EQ(scaler.changes(), changes) << c.machine;
    }
}

// Frames that jump past the budget one step up (the view's buffers outgrow a cache, say): the step up is
// tried, taken back, and tried again ever more rarely, so the picture holds still nearly all the time.
TEST(ViewScalerTest, AFrameTimeOnTheBoundaryDoesNotFlicker) {
    ViewScaler::Tuning tuning;
    tuning.start = 0.6f;
    ViewScaler scaler(tuning);
    Machine machine{[](float s) { return s <= 0.6f + 1e-4f ? 0.012f : 0.018f; }};
    const auto time_at = drive(scaler, machine, 120);
    EXPECT_LE(scaler.changes(), 12);
    EXPECT_GT(time_at.at(0.6f), 110) << "most of the time at the size that fits";
    EXPECT_NEAR(scaler.scale(), 0.6f, 0.051f);
    // A frame time that wanders about the budget at one size moves nothing.
    ViewScaler steady(tuning);
    Machine wandering{[](float) { return kBudget * 0.95f; }};
    drive(steady, wandering, 60);
    EXPECT_EQ(steady.changes(), 0);
}

TEST(ViewScalerTest, AFixedChoiceHoldsWhateverTheFramesTake) {
    ViewScaler scaler;
    scaler.set_fixed(0.75f);
    Machine slow{fit(10, 60)};
    drive(scaler, slow, 20);
    EXPECT_FLOAT_EQ(scaler.scale(), 0.75f);
    EXPECT_EQ(scaler.changes(), 0);
    scaler.set_fixed(2.0f);
    EXPECT_FLOAT_EQ(scaler.scale(), 1.0f) << "never more than the window";
    // Back to automatic: it follows the frames again, from where it stood.
    scaler.set_fixed(std::nullopt);
    drive(scaler, slow, 30);
    EXPECT_NEAR(scaler.scale(), 0.3f, 1e-4f);
}

// The budget is the display's: the same machine settles lower for a display that refreshes twice as often.
TEST(ViewScalerTest, AShorterBudgetSettlesLower) {
    ViewScaler at60, at120;
    at120.set_budget(1.0f / 120);
    Machine a{fit(2, 12)}, b{fit(2, 12)};
    drive(at60, a, 30);
    drive(at120, b, 30);
    EXPECT_FLOAT_EQ(at60.scale(), 1.0f);
    EXPECT_LT(at120.scale(), 0.75f);
    EXPECT_LT(b.seconds_at(at120.scale()), 1.0f / 120);
}

}  // namespace
}  // namespace limo::render

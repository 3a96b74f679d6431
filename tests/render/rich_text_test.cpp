#include <gtest/gtest.h>

#include "platform/render/rich_text.h"

namespace limo::render {
namespace {

// The expected runs of each line, as text and size; an empty inner list is an empty line.
struct RichCase {
    const char* text;
    std::vector<std::vector<std::pair<std::string, float>>> lines;
};

class RichText : public ::testing::TestWithParam<RichCase> {};

TEST_P(RichText, SplitsLinesAndSizes) {
    auto lines = parse_rich_text(GetParam().text, 20);
    ASSERT_EQ(lines.size(), GetParam().lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto& want = GetParam().lines[i];
        ASSERT_EQ(lines[i].runs.size(), want.size()) << "line " << i;
        // A line is as tall as its largest run. One without runs takes the base size of 20, while
        // others start from 0 so that a line of small runs could be lower than the base.
        float height = want.empty() ? 20 : 0;
        for (std::size_t r = 0; r < want.size(); ++r) {
            EXPECT_EQ(lines[i].runs[r].text, want[r].first);
            EXPECT_EQ(lines[i].runs[r].size, want[r].second);
            height = std::max(height, want[r].second);
        }
        EXPECT_EQ(lines[i].height, height) << "line " << i;
    }
}

// Closing a nested size returns to the enclosing one, 30 here. Bold and colour tags vanish without
// splitting the run, and a lone "<" or a size that is not a number stays as text.
INSTANTIATE_TEST_SUITE_P(
    Cases, RichText,
    ::testing::Values(RichCase{"plain", {{{"plain", 20}}}}, RichCase{"a\nb", {{{"a", 20}}, {{"b", 20}}}},
                      RichCase{"<size=40>Stage</size> 3", {{{"Stage", 40}, {" 3", 20}}}},
                      RichCase{"<size=30>x<size=50>y</size>z</size>", {{{"x", 30}, {"y", 50}, {"z", 30}}}},
                      RichCase{"<b>bold</b> <color=#ff0000>red</color>", {{{"bold red", 20}}}},
                      RichCase{"a < b <size=oops>", {{{"a < b <size=oops>", 20}}}},
                      RichCase{"\n<size=60>Big", {{}, {{"Big", 60}}}}));

// Every character is half its size wide: widths are easy to count.
float half_width(std::string_view t, float size) {
    return static_cast<float>(t.size()) * size / 2;
}

// Joins the runs of each line, so that wrapping can be compared apart from sizes.
std::vector<std::string> texts(const FittedText& f) {
    std::vector<std::string> out;
    for (auto& line : f.lines) {
        std::string t;
        for (auto& run : line.runs) t += run.text;
        out.push_back(t);
    }
    return out;
}

struct TextFitCase {
    const char* text;
    float width, height;
    std::vector<std::string> lines;
    float fit;  // 1: no shrinking
};
class FitText : public ::testing::TestWithParam<TextFitCase> {};

TEST_P(FitText, WrapsAtSpacesAndShrinksWhatStillDoesNotFit) {
    const auto& c = GetParam();
    FittedText f = fit_text(parse_rich_text(c.text, 10), c.width, c.height, half_width);
    EXPECT_EQ(texts(f), c.lines);
    // A `fit` of 1 is expected exactly; any smaller number is a bound the result must stay below.
    if (c.fit == 1)
        EXPECT_FLOAT_EQ(f.fit, 1);
    else
        EXPECT_LT(f.fit, c.fit);
    EXPECT_LE(f.width, c.width + 0.01f);
    EXPECT_LE(f.height, c.height + 0.01f);
    EXPECT_FALSE(f.overflows);
}

// Eight characters, both spaces included, fill 40 units exactly and still fit. In the low
// rectangle 30 / 34.5 gives about 0.87, and "three four" would need 0.8 to share a line, so three
// lines remain. The long word is 75 units wide and needs 40 / 75, about 0.53.
INSTANTIATE_TEST_SUITE_P(Cases, FitText,
                         ::testing::Values(
                             // 5 units a character: 40 units hold 8 characters.
                             TextFitCase{"short", 40, 100, {"short"}, 1},
                             TextFitCase{"one two three four", 40, 100, {"one two", "three", "four"}, 1},
                             TextFitCase{"one  two", 40, 100, {"one  two"}, 1},
                             // A given line break stays; wrapping goes on inside each line.
                             TextFitCase{"ab cd ef\ngh", 30, 100, {"ab cd", "ef", "gh"}, 1},
                             // Three lines of 11.5 do not go into 30 units of height: the text shrinks until
                             // they do (or until it needs fewer lines).
                             TextFitCase{"one two three four", 40, 30, {"one two", "three", "four"}, 0.9f},
                             // A word wider than the rectangle shrinks until it fits.
                             TextFitCase{"unbreakableword", 40, 100, {"unbreakableword"}, 0.6f}));

// "aa " takes 15 units and "bb" at size 20 takes 20, together 35 of 40; " cc" would add 30, so the
// sized run is split and its second half must still be 20.
TEST(FitText, SizedRunsKeepTheirSizeAcrossTheWrap) {
    FittedText f = fit_text(parse_rich_text("aa <size=20>bb cc</size>", 10), 40, 200, half_width);
    ASSERT_EQ(texts(f), (std::vector<std::string>{"aa bb", "cc"}));
    EXPECT_FLOAT_EQ(f.lines[1].runs[0].size, 20);
    EXPECT_FLOAT_EQ(f.lines[0].height, 20);
}

// An empty text still yields a line, unshrunk, rather than an empty list.
TEST(FitText, AnEmptyTextIsOneEmptyLine) {
    FittedText f = fit_text(parse_rich_text("", 10), 40, 100, half_width);
    ASSERT_EQ(f.lines.size(), 1u);
    EXPECT_FLOAT_EQ(f.fit, 1);
}

}  // namespace
}  // namespace limo::render

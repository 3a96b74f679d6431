#include <gtest/gtest.h>

#include "platform/render/rich_text.h"

namespace limo::render {
namespace {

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
        float height = want.empty() ? 20 : 0;
        for (std::size_t r = 0; r < want.size(); ++r) {
            EXPECT_EQ(lines[i].runs[r].text, want[r].first);
            EXPECT_EQ(lines[i].runs[r].size, want[r].second);
            height = std::max(height, want[r].second);
        }
        EXPECT_EQ(lines[i].height, height) << "line " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RichText,
    ::testing::Values(RichCase{"plain", {{{"plain", 20}}}}, RichCase{"a\nb", {{{"a", 20}}, {{"b", 20}}}},
                      RichCase{"<size=40>Level</size> 3", {{{"Level", 40}, {" 3", 20}}}},
                      RichCase{"<size=30>x<size=50>y</size>z</size>", {{{"x", 30}, {"y", 50}, {"z", 30}}}},
                      RichCase{"<b>bold</b> <color=#ff0000>red</color>", {{{"bold red", 20}}}},
                      RichCase{"a < b <size=oops>", {{{"a < b <size=oops>", 20}}}},
                      RichCase{"\n<size=60>Big", {{}, {{"Big", 60}}}}));

}  // namespace
}  // namespace limo::render

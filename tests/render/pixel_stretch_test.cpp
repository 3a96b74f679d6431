#include "platform/render/pixel_stretch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace limo::render {
namespace {

std::uint8_t channel(std::uint32_t pixel, int c) {
    return static_cast<std::uint8_t>(pixel >> (8 * c));
}

// The exact bilinear value of the doubled picture at (x, y), channel c, as a GPU would compute it.
double exact(const std::vector<std::uint32_t>& from, int width, int height, int x, int y, int c) {
    auto at = [&](int sx, int sy) {
        sx = std::clamp(sx, 0, width - 1);
        sy = std::clamp(sy, 0, height - 1);
        return static_cast<double>(channel(from[static_cast<std::size_t>(sy) * width + sx], c));
    };
    const double u = (x + 0.5) / 2 - 0.5, v = (y + 0.5) / 2 - 0.5;
    const int x0 = static_cast<int>(std::floor(u)), y0 = static_cast<int>(std::floor(v));
    const double fx = u - x0, fy = v - y0;
    return (at(x0, y0) * (1 - fx) + at(x0 + 1, y0) * fx) * (1 - fy) +
           (at(x0, y0 + 1) * (1 - fx) + at(x0 + 1, y0 + 1) * fx) * fy;
}

// Odd and even widths (the wide path and the pixels after it), a single pixel and a single row, and
// random pictures: every channel within two steps of the exact filter, never below it by more than one.
TEST(PixelStretchTest, DoublesLikeTheBilinearFilter) {
    std::srand(7);
    for (auto [width, height] : {std::pair{1, 1}, {1, 5}, {7, 1}, {5, 4}, {16, 9}, {37, 11}, {64, 36}}) {
        std::vector<std::uint32_t> from(static_cast<std::size_t>(width) * height);
        for (auto& p : from)
            p = static_cast<std::uint32_t>(std::rand()) ^ (static_cast<std::uint32_t>(std::rand()) << 16);
        std::vector<std::uint32_t> to(4 * from.size(), 0xdeadbeefu);
        stretch_twice(from.data(), width, height, to.data());
        for (int y = 0; y < 2 * height; ++y)
            for (int x = 0; x < 2 * width; ++x)
                for (int c = 0; c < 4; ++c) {
                    const double want = exact(from, width, height, x, y, c);
                    const double got = channel(to[static_cast<std::size_t>(y) * 2 * width + x], c);
                    ASSERT_LE(got - want, 2.0) << width << "x" << height << " at " << x << "," << y;
                    ASSERT_GE(got - want, -1.0) << width << "x" << height << " at " << x << "," << y;
                }
    }
}

// A flat picture stays exactly flat, and a hard edge becomes quarter steps.
TEST(PixelStretchTest, FlatStaysFlatAndAnEdgeSoftensByQuarters) {
    const std::vector<std::uint32_t> flat(12, 0x80402010u);
    std::vector<std::uint32_t> to(48);
    stretch_twice(flat.data(), 4, 3, to.data());
    for (std::uint32_t p : to) EXPECT_EQ(p, 0x80402010u);

    const std::vector<std::uint32_t> edge = {0, 0, 0xc8u, 0xc8u};  // one row: two dark, two bright
    std::vector<std::uint32_t> row(16);
    stretch_twice(edge.data(), 4, 1, row.data());
    const std::vector<int> want = {0, 0, 0, 50, 150, 200, 200, 200};
    for (int x = 0; x < 8; ++x) EXPECT_EQ(channel(row[x], 0), want[x]) << x;
}

}  // namespace
}  // namespace limo::render

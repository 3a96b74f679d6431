#include "platform/render/pixel_stretch.h"

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace limo::render {

namespace {

// The rounded mean of two pixels, channel by channel.
std::uint32_t mean(std::uint32_t a, std::uint32_t b) {
    return (a | b) - (((a ^ b) & 0xfefefefeu) >> 1);
}

// Three quarters of `near` and a quarter of `far`: the mean of `near` and the mean of both.
std::uint32_t lean(std::uint32_t near, std::uint32_t far) {
    return mean(near, mean(near, far));
}

// `row` (width pixels) doubled across into `out`.
void stretch_row(const std::uint32_t* row, int width, std::uint32_t* out) {
    auto one = [&](int x) {
        out[2 * x] = lean(row[x], row[std::max(x - 1, 0)]);
        out[2 * x + 1] = lean(row[x], row[std::min(x + 1, width - 1)]);
    };
    one(0);
    int x = 1;
#if defined(__SSE2__)
    // Four source pixels a step, with the ones before and after them read one pixel over.
    for (; x + 5 <= width; x += 4) {
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
        const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x - 1));
        const __m128i after = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x + 1));
        const __m128i even = _mm_avg_epu8(here, _mm_avg_epu8(here, before));
        const __m128i odd = _mm_avg_epu8(here, _mm_avg_epu8(here, after));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * x), _mm_unpacklo_epi32(even, odd));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * x + 4), _mm_unpackhi_epi32(even, odd));
    }
#endif
    for (; x < width; ++x) one(x);
}

// Each of `count` pixels of `out` leaning from `near` towards `far`.
void lean_rows(const std::uint32_t* near, const std::uint32_t* far, int count, std::uint32_t* out) {
    int i = 0;
#if defined(__SSE2__)
    for (; i + 4 <= count; i += 4) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(near + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(far + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_avg_epu8(a, _mm_avg_epu8(a, b)));
    }
#endif
    for (; i < count; ++i) out[i] = lean(near[i], far[i]);
}

}  // namespace

void stretch_twice(const std::uint32_t* from, int width, int height, std::uint32_t* to) {
    if (width <= 0 || height <= 0) return;
    const int wide = 2 * width;
    // Three source rows doubled across at a time: the one before, this one and the one after.
    std::vector<std::uint32_t> rows(3 * static_cast<std::size_t>(wide));
    std::uint32_t* before = rows.data();
    std::uint32_t* here = before + wide;
    std::uint32_t* after = here + wide;
    stretch_row(from, width, here);
    std::memcpy(before, here, sizeof(std::uint32_t) * static_cast<std::size_t>(wide));
    for (int y = 0; y < height; ++y) {
        if (y + 1 < height)
            stretch_row(from + static_cast<std::size_t>(y + 1) * width, width, after);
        else
            std::memcpy(after, here, sizeof(std::uint32_t) * static_cast<std::size_t>(wide));
        std::uint32_t* out = to + static_cast<std::size_t>(2 * y) * wide;
        lean_rows(here, before, wide, out);
        lean_rows(here, after, wide, out + wide);
        std::uint32_t* spare = before;
        before = here;
        here = after;
        after = spare;
    }
}

}  // namespace limo::render

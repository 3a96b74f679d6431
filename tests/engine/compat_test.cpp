/*
 * Reads a list of number texts with both converters, once as double and once as float, and
 * requires the same outcome from each pair of calls.
 */
#include "platform/engine/compat.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <string>

namespace {

// The browser build reads numbers through from_chars_by_strtod: it must take the same text, stop at the
// same place and give the same bits as the standard from_chars does here.
template <class Float>
void expect_same_as_standard(const std::string& text) {
    SCOPED_TRACE(text);
    Float standard = -7, ours = -7;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    const auto want = std::from_chars(first, last, standard);
    const auto got = limo::compat::from_chars_by_strtod(first, last, ours);
    EXPECT_EQ(got.ec, want.ec);
    EXPECT_EQ(got.ptr - first, want.ptr - first);
    // After an error, such as 1e400 being out of range, only the error code and the stopping place
    // have to agree.
    if (want.ec != std::errc{}) return;
    if (std::isnan(standard)) {
        // A NaN has many bit patterns, so it is enough that both results are NaN.
        EXPECT_TRUE(std::isnan(ours));
    } else {
        // Comparing bits tells -0 from 0, which == would treat as equal. Widening a float to
        // double is exact, so no difference is lost.
        EXPECT_EQ(limo::compat::bit_cast<std::uint64_t>(static_cast<double>(ours)),
                  limo::compat::bit_cast<std::uint64_t>(static_cast<double>(standard)));
    }
}

TEST(CompatTest, FromCharsByStrtodReadsAsTheStandardOneDoes) {
    // Several texts are ones that strtod alone would read differently: it accepts "+1" and " 1",
    // which from_chars refuses, and takes "0x10" as 16, where from_chars reads 0 and stops at the
    // x. 3.4028236e38 fits a double but is too large for a float.
    const char* cases[] = {
        "0",
        "-0",
        "1",
        "12.5",
        "-3.25",
        ".5",
        "5.",
        "1e3",
        "1E-3",
        "2.5e+2",
        "1e",
        "1e+",
        "7e-x",
        "0.1",
        "0.30000000000000004",
        "3.4028235e38",
        "3.4028236e38",
        "1.17549435e-38",
        "123456789012345678901234567890",
        "1e400",
        "-1e400",
        "inf",
        "-INF",
        "Infinity",
        "infinit",
        "nan",
        "NaN",
        "12abc",
        "1.2.3",
        "",
        "-",
        ".",
        "+1",
        " 1",
        "0x10",
        "1,5",
        "e5",
        "00012",
        "9007199254740993",
        "2.2250738585072014e-308",
    };
    for (const char* text : cases) {
        expect_same_as_standard<double>(text);
        expect_same_as_standard<float>(text);
    }
}

}  // namespace

#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace limo::render {

// A piece of a line drawn at one size.
struct TextRun {
    std::string text;
    float size = 24;
};

struct TextLine {
    std::vector<TextRun> runs;
    // The largest size on the line (the line's height), or the base size of an empty line.
    float height = 24;
};

// Splits a UI text into lines ('\n') of runs, following its <size=N> ... </size> tags (they nest).
// Styling tags the window does not draw (<b>, <i>, <color=...>) are dropped; anything else that looks
// like a tag is kept as text.
std::vector<TextLine> parse_rich_text(std::string_view text, float base_size);

}  // namespace limo::render

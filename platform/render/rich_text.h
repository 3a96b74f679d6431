#pragma once

#include <functional>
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

// The width of a piece of text drawn at `size`, in the same units as the sizes.
using MeasureText = std::function<float(std::string_view text, float size)>;

// Lines laid out to fit a rectangle: wrapped at spaces, every size multiplied by `fit`.
struct FittedText {
    std::vector<TextLine> lines;
    float fit = 1;           // how much the text had to shrink (1: not at all)
    float width = 0;         // of the widest line, after fitting
    float height = 0;        // of all the lines
    bool overflows = false;  // still too big at the smallest fit (a word wider than the rectangle)
};

// The height of a line of text of `size`, spacing included.
inline constexpr float kLineSpacing = 1.15f;

// Wraps each line at word boundaries to `width` and, when the wrapped text is still taller than `height`
// or a word is wider than `width`, shrinks it step by step (best fit) down to a third of its size.
FittedText fit_text(const std::vector<TextLine>& lines, float width, float height,
                    const MeasureText& measure);

}  // namespace limo::render

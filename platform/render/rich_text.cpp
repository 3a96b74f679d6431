/*
 * Turns tagged UI text into lines of sized runs and lays them out to fit a rectangle. Parsing
 * comes first and knows nothing of widths; fit_text then takes the parsed lines and has wrap_line
 * break them at one shrink factor after another, until the result fits or the smallest factor is
 * reached. Widths come from the caller's measure function alone. The parsed lines are never
 * changed, so each try starts from the full-size text.
 */
#include "platform/render/rich_text.h"

#include <algorithm>
#include <charconv>

#include "platform/engine/compat.h"

namespace limo::render {

namespace {

// A tag we draw nothing for but must not show as text.
bool is_style_tag(std::string_view tag) {
    return tag == "b" || tag == "/b" || tag == "i" || tag == "/i" || tag == "/color" ||
           tag.starts_with("color=");
}

}  // namespace

std::vector<TextLine> parse_rich_text(std::string_view text, float base_size) {
    std::vector<TextLine> lines(1);
    // The sizes in force, innermost last. The base size at the bottom is never popped, so back()
    // is valid throughout.
    std::vector<float> sizes{base_size};
    lines.back().height = base_size;
    auto append = [&](std::string_view piece) {
        if (piece.empty()) return;
        auto& line = lines.back();
        if (line.runs.empty() || line.runs.back().size != sizes.back()) {
            // The height so far was only the empty line's; cleared, a line holding just size 12
            // under a base of 24 gets height 12.
            if (line.runs.empty()) line.height = 0;
            line.runs.push_back({{}, sizes.back()});
        }
        line.runs.back().text += piece;
        line.height = std::max(line.height, sizes.back());
    };

    std::size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c == '\n') {
            lines.push_back({});
            // A line that stays empty keeps the size in force where it starts, even inside an open
            // size tag.
            lines.back().height = sizes.back();
            ++i;
            continue;
        }
        if (c == '<') {
            auto close = text.find('>', i);
            if (close != std::string_view::npos) {
                std::string_view tag = text.substr(i + 1, close - i - 1);
                if (tag.starts_with("size=")) {
                    std::string_view number = tag.substr(5);
                    float size = 0;
                    auto [end, ec] = compat::from_chars(number.data(), number.data() + number.size(), size);
                    // The whole value must be a number above zero; "<size=12px>" and "<size=0>"
                    // stay in the text.
                    if (ec == std::errc{} && end == number.data() + number.size() && size > 0) {
                        sizes.push_back(size);
                        i = close + 1;
                        continue;
                    }
                } else if (tag == "/size") {
                    if (sizes.size() > 1) sizes.pop_back();
                    i = close + 1;
                    continue;
                } else if (is_style_tag(tag)) {
                    i = close + 1;
                    continue;
                }
            }
        }
        // Searching from i + 1 steps over a '<' that opened no known tag, so it is kept as text
        // and the loop always advances.
        std::size_t next = text.find_first_of("\n<", i + 1);
        if (next == std::string_view::npos) next = text.size();
        append(text.substr(i, next - i));
        i = next;
    }
    return lines;
}

namespace {

float line_width(const TextLine& line, const MeasureText& measure) {
    float w = 0;
    for (auto& run : line.runs) w += measure(run.text, run.size);
    return w;
}

// One line broken into as many as it takes at `fit`: a word that would cross `width` starts the next line;
// the spaces at a break are dropped.
void wrap_line(const TextLine& line, float fit, float width, const MeasureText& measure,
               std::vector<TextLine>& out) {
    TextLine current;
    // Each piece of a broken line keeps the whole line's height, even if its own runs are smaller.
    current.height = line.height * fit;
    float current_width = 0;
    bool any = false;
    auto add = [&](std::string_view piece, float size) {
        if (current.runs.empty() || current.runs.back().size != size) current.runs.push_back({{}, size});
        current.runs.back().text += piece;
        current_width += measure(piece, size);
    };
    auto finish = [&] {
        while (!current.runs.empty() && !current.runs.back().text.empty() &&
               current.runs.back().text.back() == ' ')
            current.runs.back().text.pop_back();
        out.push_back(std::move(current));
        current = {};
        current.height = line.height * fit;
        current_width = 0;
        any = false;
    };
    for (auto& run : line.runs) {
        const float size = run.size * fit;
        std::string_view rest = run.text;
        while (!rest.empty()) {
            // A word with the spaces after it.
            std::size_t end = rest.find(' ');
            end = end == std::string_view::npos ? rest.size() : rest.find_first_not_of(' ', end);
            if (end == std::string_view::npos) end = rest.size();
            std::string_view word = rest.substr(0, end);
            rest.remove_prefix(end);
            // Only the word without its spaces has to fit: at 10 a character and width 50, "ab "
            // takes 30 and "cd " still joins it, ending at exactly 50. A piece that is all spaces
            // gives an empty view, as npos + 1 wraps to 0.
            std::string_view bare = word.substr(0, word.find_last_not_of(' ') + 1);
            // Without `any`, a first word wider than the line would push an empty line before
            // itself.
            if (any && current_width + measure(bare, size) > width) {
                finish();
                word.remove_prefix(std::min(word.find_first_not_of(' '), word.size()));
                if (word.empty()) continue;
            }
            add(word, size);
            any = true;
        }
    }
    // Pushed even without runs, so an empty line still takes up its height.
    out.push_back(std::move(current));
}

}  // namespace

FittedText fit_text(const std::vector<TextLine>& lines, float width, float height,
                    const MeasureText& measure) {
    constexpr float kStep = 0.92f, kSmallest = 0.33f;
    FittedText out;
    for (float fit = 1;; fit *= kStep) {
        // From 1 in steps of 0.92, the last try is the thirteenth step, about 0.338, as one more
        // would fall below 0.33.
        const bool last = fit * kStep < kSmallest;
        out = {};
        out.fit = fit;
        for (auto& line : lines) wrap_line(line, fit, width, measure, out.lines);
        for (auto& line : out.lines) {
            out.width = std::max(out.width, line_width(line, measure));
            out.height += line.height * kLineSpacing;
        }
        // The small slack keeps rounding in the summed floats from forcing another shrink.
        const bool fits = out.width <= width + 0.01f && out.height <= height + 0.01f;
        if (fits || last) {
            out.overflows = !fits;
            return out;
        }
    }
}

}  // namespace limo::render

#include "platform/render/rich_text.h"

#include <algorithm>
#include <charconv>

namespace limo::render {

namespace {

bool starts_with(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

// A tag we draw nothing for but must not show as text.
bool is_style_tag(std::string_view tag) {
    return tag == "b" || tag == "/b" || tag == "i" || tag == "/i" || tag == "/color" ||
           starts_with(tag, "color=");
}

}  // namespace

std::vector<TextLine> parse_rich_text(std::string_view text, float base_size) {
    std::vector<TextLine> lines(1);
    std::vector<float> sizes{base_size};
    lines.back().height = base_size;
    auto append = [&](std::string_view piece) {
        if (piece.empty()) return;
        auto& line = lines.back();
        if (line.runs.empty() || line.runs.back().size != sizes.back()) {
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
            lines.back().height = sizes.back();
            ++i;
            continue;
        }
        if (c == '<') {
            auto close = text.find('>', i);
            if (close != std::string_view::npos) {
                std::string_view tag = text.substr(i + 1, close - i - 1);
                if (starts_with(tag, "size=")) {
                    std::string_view number = tag.substr(5);
                    float size = 0;
                    auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), size);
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
        std::size_t next = text.find_first_of("\n<", i + 1);
        if (next == std::string_view::npos) next = text.size();
        append(text.substr(i, next - i));
        i = next;
    }
    return lines;
}

}  // namespace limo::render

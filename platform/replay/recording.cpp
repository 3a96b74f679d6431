#include "platform/replay/recording.h"

#include <fmt/format.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <system_error>

#include "platform/engine/files.h"
#include "platform/media/keyboard.h"
#include "platform/replay/state_hash.h"

namespace limo::replay {

namespace {

using json = nlohmann::json;

constexpr int kFormat = 1;

// A hundred hours of play; a later frame is not a run's.
constexpr std::uint64_t kMaxFrame = 60ull * 3600 * 100;
// A frame of a window lasts at most 0.1 s; one of no time or of more than this is not a run's.
constexpr double kMaxFrameSeconds = 1.0;
// How deep the file's brackets may go: a replay's own go three deep, a configuration's values a few more.
constexpr int kMaxDepth = 32;
// What the configuration's values may hold: far more than the largest answer a fetch takes.
constexpr std::size_t kMaxConfigValues = 100'000;

// A frame number (or a seed): a whole number that is not negative, else the reading fails.
std::uint64_t whole(const json& value, std::uint64_t max, const char* what) {
    // The type test has to come first, because get would quietly convert a negative number or a
    // fraction. It also refuses 3.0, which JSON parses as a float.
    if (!value.is_number_unsigned() || value.get<std::uint64_t>() > max)
        throw std::invalid_argument(std::string(what) + " that is not a whole number from 0 to " +
                                    std::to_string(max));
    return value.get<std::uint64_t>();
}

// A number from `min` to `max`, else the reading fails: a value out of a float's range would be undefined
// once it is one.
double number(const json& value, double min, double max, const char* what) {
    const double v = value.is_number() ? value.get<double>() : std::numeric_limits<double>::quiet_NaN();
    if (!(v >= min && v <= max))
        throw std::invalid_argument(fmt::format("{} that is not from {} to {}", what, min, max));
    return v;
}

constexpr double kFloatMax = std::numeric_limits<float>::max();

// A key's or a controller's state: 1 down (or plugged in), 0 up.
double zero_or_one(const json& value, const char* what) {
    const double v = number(value, 0, 1, what);
    if (v != 0 && v != 1) throw std::invalid_argument(std::string(what) + " that is not 0 or 1");
    return v;
}

// These names are part of the file format: after a rename, files that carry the old name fail as
// inputs of an unknown kind.
constexpr std::pair<Input::Kind, const char*> kKinds[] = {
    {Input::Kind::Key, "key"},     {Input::Kind::Axis, "axis"},       {Input::Kind::Pad, "pad"},
    {Input::Kind::Click, "click"}, {Input::Kind::Command, "command"}, {Input::Kind::FrameTime, "frame-time"},
};

const char* kind_name(Input::Kind kind) {
    for (auto [k, name] : kKinds)
        if (k == kind) return name;
    // No row of the table is called "?", so kind_from would refuse this name on reading.
    return "?";
}

std::optional<Input::Kind> kind_from(const std::string& name) {
    for (auto [k, n] : kKinds)
        if (name == n) return k;
    return std::nullopt;
}

constexpr std::pair<media::Gamepad::Axis, const char*> kAxes[] = {
    {media::Gamepad::Axis::LeftX, "left-x"},
    {media::Gamepad::Axis::LeftY, "left-y"},
    {media::Gamepad::Axis::LeftTrigger, "left-trigger"},
    {media::Gamepad::Axis::RightTrigger, "right-trigger"},
};

json prefs_to_json(const std::vector<engine::Prefs::Entry>& entries) {
    json out = json::array();
    for (const auto& [key, value] : entries) {
        // The type tag lets from_text restore the same alternative of the variant. state_hash
        // feeds in that alternative's index, so an int that came back as a float would change the
        // hash.
        if (const int* i = std::get_if<int>(&value))
            out.push_back({key, "int", *i});
        else if (const float* f = std::get_if<float>(&value))
            out.push_back({key, "float", *f});
        else
            out.push_back({key, "text", std::get<std::string>(value)});
    }
    return out;
}

// Rows are positional: kind, frame, then whatever the kind needs. Half a push on the left stick at
// frame 120 becomes ["axis",120,"left-x",0.5]. input_from_json reads the same positions, so the
// two must change together.
json input_to_json(const Input& in) {
    // Two plain values in braces make a JSON array here, which is what lets push_back append to
    // it.
    json row = {kind_name(in.kind), in.frame};
    switch (in.kind) {
        case Input::Kind::Key:
        case Input::Kind::Axis:
            row.push_back(in.name);
            row.push_back(in.a);
            break;
        case Input::Kind::Pad:
        case Input::Kind::FrameTime:
            row.push_back(in.a);
            break;
        case Input::Kind::Click:
            row.push_back(in.a);
            row.push_back(in.b);
            break;
        case Input::Kind::Command:
            row.push_back(in.name);
            break;
    }
    return row;
}

// Reading throws json errors for anything of the wrong shape; from_text turns them into one line.
Input input_from_json(const json& row) {
    Input in;
    const auto kind = kind_from(row.at(0).get<std::string>());
    if (!kind) throw std::invalid_argument("an input of an unknown kind");
    in.kind = *kind;
    in.frame = whole(row.at(1), kMaxFrame, "a frame");
    std::size_t expected = 3;
    switch (in.kind) {
        case Input::Kind::Key:
        case Input::Kind::Axis:
            in.name = row.at(2).get<std::string>();
            in.a = in.kind == Input::Kind::Key ? zero_or_one(row.at(3), "a key state")
                                               : number(row.at(3), -kFloatMax, kFloatMax, "an axis value");
            expected = 4;
            if (in.kind == Input::Kind::Key ? !media::key_from_name(in.name) : !axis_from_name(in.name))
                throw std::invalid_argument("an input of an unknown key or axis '" + in.name + "'");
            break;
        case Input::Kind::Pad:
            in.a = zero_or_one(row.at(2), "a controller state");
            break;
        case Input::Kind::FrameTime:
            in.a = number(row.at(2), 0, kMaxFrameSeconds, "a frame length");
            if (in.a == 0) throw std::invalid_argument("a frame length of no time");
            break;
        case Input::Kind::Click:
            in.a = number(row.at(2), -kFloatMax, kFloatMax, "a click's place");
            in.b = number(row.at(3), -kFloatMax, kFloatMax, "a click's place");
            expected = 4;
            break;
        case Input::Kind::Command:
            in.name = row.at(2).get<std::string>();
            break;
    }
    if (row.size() != expected) throw std::invalid_argument("an input of the wrong length");
    return in;
}

engine::Prefs::Entry setting_from_json(const json& row) {
    if (!row.is_array() || row.size() != 3)
        throw std::invalid_argument("a stored setting of the wrong length");
    const std::string type = row.at(1).get<std::string>();
    engine::Prefs::Entry entry{row.at(0).get<std::string>(), 0};
    const json& value = row.at(2);
    if (type == "int") {
        const bool fits = value.is_number_unsigned() ? value.get<std::uint64_t>() <= INT_MAX
                          : value.is_number_integer()
                              ? value.get<std::int64_t>() >= INT_MIN && value.get<std::int64_t>() <= INT_MAX
                              : false;
        if (!fits) throw std::invalid_argument("a stored setting '" + entry.key + "' that is not an int");
        entry.value = static_cast<int>(value.get<std::int64_t>());
    } else if (type == "float") {
        entry.value = static_cast<float>(number(value, -kFloatMax, kFloatMax, "a stored float"));
    } else if (type == "text") {
        entry.value = value.get<std::string>();
    } else {
        throw std::invalid_argument("a stored setting of an unknown type");
    }
    return entry;
}

// What the text shows before it is parsed: whether its brackets go deeper than a replay's, and the hash of
// everything but its top-level "checksum" member, as written (which is what the writer's dump of the rest
// gives), with the checksum it states.
struct Outline {
    bool too_deep = false;
    bool whole = false;  // one object, closed at the end of the text
    bool has_checksum = false;
    std::string stated;
    std::string hash;
};

Outline outline_of(std::string_view text) {
    Outline outline;
    std::size_t member_begin = 0, member_end = 0;
    int depth = 0;
    char last = 0;                                // the last character outside a string that is not a space
    std::size_t closed = std::string_view::npos;  // where the outermost bracket closed
    bool string_open = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            const std::size_t start = i;
            for (++i; i < text.size() && text[i] != '"'; ++i)
                if (text[i] == '\\') ++i;
            string_open = i >= text.size();
            const bool key = depth == 1 && (last == '{' || last == ',');
            constexpr std::string_view kKey = "\"checksum\":\"";
            if (key && !outline.has_checksum && text.substr(start, kKey.size()) == kKey) {
                const std::size_t close = text.find('"', start + kKey.size());
                if (close != std::string_view::npos) {
                    outline.has_checksum = true;
                    outline.stated =
                        std::string(text.substr(start + kKey.size(), close - start - kKey.size()));
                    member_begin = start;
                    member_end = close + 1;
                    // The comma that joins it to the next member goes with it, or else the one before it.
                    if (member_end < text.size() && text[member_end] == ',')
                        ++member_end;
                    else if (last == ',')
                        --member_begin;
                    i = close;
                }
            }
            last = '"';
            continue;
        }
        if (c == '[' || c == '{') {
            if (++depth > kMaxDepth) {
                outline.too_deep = true;
                return outline;
            }
        } else if (c == ']' || c == '}') {
            if (--depth == 0 && closed == std::string_view::npos) closed = i;
        }
        if (c != ' ' && c != '\n' && c != '\r' && c != '\t') last = c;
    }
    const std::size_t first = text.find_first_not_of(" \n\r\t");
    const std::size_t end = text.find_last_not_of(" \n\r\t");
    outline.whole =
        first != std::string_view::npos && text[first] == '{' && closed == end && depth == 0 && !string_open;
    if (!outline.has_checksum) return outline;
    std::string_view rest = text.substr(member_end);
    while (!rest.empty() && (rest.back() == '\n' || rest.back() == '\r' || rest.back() == ' '))
        rest.remove_suffix(1);
    Hasher h;
    h.bytes(text.data(), member_begin);
    h.bytes(rest.data(), rest.size());
    outline.hash = fmt::format("{:016x}", h.value());
    return outline;
}

// Reads the parts of a replay as the parser meets them: each input and each stored setting becomes its own
// row at once, and what a replay never holds is dropped, so no part of the text builds up a tree of its
// own much larger than the text. The first thing found wrong ends the parse.
class Reader {
  public:
    Recording recording;
    std::string problem;

    std::string build;
    // Thrown out of the parse at the first thing found wrong: the checksum has been checked, so nothing
    // after it can make the file playable.
    struct Stop {};

    bool operator()(int depth, json::parse_event_t event, json& parsed) {
        using Event = json::parse_event_t;
        const bool starts = event == Event::object_start || event == Event::array_start;
        if (depth == 1 && event == Event::value && key_ == "build" && parsed.is_string())
            build = parsed.get<std::string>();
        if (depth == 1 && event == Event::key) {
            const std::string& key = parsed.get_ref<const std::string&>();
            key_ = key;
            part_ = key == "inputs"                                             ? Part::inputs
                    : key == "prefs"                                            ? Part::prefs
                    : key == "config"                                           ? Part::config
                    : std::count(std::begin(kScalars), std::end(kScalars), key) ? Part::scalar
                                                                                : Part::none;
            return part_ != Part::none;  // a member no replay has is not kept
        }
        if (depth < 2) return true;
        if (part_ == Part::inputs || part_ == Part::prefs) {
            if (depth == 2 && event == Event::array_start) {
                row_values_ = 0;
                return true;
            }
            if (depth == 2 && event == Event::array_end) {
                row(parsed);
                return false;
            }
            // A row holds a few plain values: anything else is dropped as it comes.
            if (depth == 3 && event == Event::value && ++row_values_ <= 4) return true;
            fail(part_ == Part::inputs ? "an input that is not a short row of values"
                                       : "a stored setting that is not a short row of values");
            return false;
        }
        if (part_ == Part::config && (starts || event == Event::value) &&
            ++config_values_ > kMaxConfigValues) {
            fail("configuration values that are far more than any configuration's");
            return false;
        }
        return true;
    }

  private:
    enum class Part { none, scalar, config, inputs, prefs };
    static constexpr const char* kScalars[] = {"build", "checksum", "end_frame", "replay", "seed", "state"};

    void fail(std::string what) {
        if (problem.empty()) problem = std::move(what);
        throw Stop{};
    }
    void row(const json& parsed) {
        try {
            if (part_ == Part::prefs) {
                recording.prefs.push_back(setting_from_json(parsed));
                return;
            }
            if (recording.inputs.size() >= kMaxInputs)
                throw std::invalid_argument(fmt::format("more than {} inputs", kMaxInputs));
            recording.inputs.push_back(input_from_json(parsed));
        } catch (const std::exception& e) {
            problem = e.what();
        }
        if (!problem.empty()) throw Stop{};
    }

    Part part_ = Part::none;
    std::string key_;
    int row_values_ = 0;
    std::size_t config_values_ = 0;
};

}  // namespace

std::string_view axis_name(media::Gamepad::Axis axis) {
    for (auto [a, name] : kAxes)
        if (a == axis) return name;
    return "?";
}

std::optional<media::Gamepad::Axis> axis_from_name(std::string_view name) {
    for (auto [a, n] : kAxes)
        if (name == n) return a;
    return std::nullopt;
}

// Object keys are kept sorted, so the dumped text depends neither on the order in which members
// were added nor on the spacing of the file. That is why from_text can parse, dump again and still
// get the same checksum.
std::string checksum_of(const json& document) {
    Hasher h;
    const std::string text = document.dump();
    h.bytes(text.data(), text.size());
    return fmt::format("{:016x}", h.value());
}

std::string to_text(const Recording& r) {
    json doc;
    doc["replay"] = kFormat;
    doc["build"] = r.build;
    doc["seed"] = r.seed;
    doc["config"] = {{"origin", r.config_origin}, {"values", r.config_values}};
    doc["prefs"] = prefs_to_json(r.prefs);
    json inputs = json::array();
    for (const Input& in : r.inputs) inputs.push_back(input_to_json(in));
    doc["inputs"] = std::move(inputs);
    doc["end_frame"] = r.end_frame;
    doc["state"] = r.state;
    // Has to stay the last member set, since a member added later would not be covered. The right
    // side of the assignment is evaluated first, so doc holds no "checksum" yet while it is
    // hashed.
    doc["checksum"] = checksum_of(doc);
    return doc.dump() + "\n";
}

std::optional<Recording> from_text(std::string_view text, std::string_view build, std::string& error) {
    const auto refuse = [&error](std::string why) {
        error = std::move(why);
        return std::nullopt;
    };
    const auto another_build = [&](const std::string& made_by) {
        return refuse(
            fmt::format("the replay file was recorded by another build ({}); this is {}", made_by, build));
    };
    if (text.size() > kMaxBytes)
        return refuse(fmt::format("not a replay file: it is larger than any replay ({} bytes)", text.size()));
    // All of it is looked at before it is parsed: how deep it goes, whether it is whole, its checksum.
    const Outline outline = outline_of(text);
    if (outline.too_deep)
        return refuse(fmt::format("not a replay file: its brackets go more than {} deep", kMaxDepth));
    const std::string not_whole =
        "not a replay file (or one cut short): it is not a whole JSON object with a \"replay\" format";
    if (!outline.whole) return refuse(not_whole);
    if (!outline.has_checksum) return refuse("the replay file has no checksum");
    if (outline.hash != outline.stated)
        return refuse(fmt::format("the replay file is damaged: its checksum {} does not match its contents",
                                  outline.stated));
    Reader reader;
    json doc;
    try {
        doc = json::parse(text, std::ref(reader), /*allow_exceptions=*/false);
    } catch (const Reader::Stop&) {
        if (!reader.build.empty() && reader.build != build) return another_build(reader.build);
        return refuse(fmt::format("the replay file is not a replay this build can play: {}", reader.problem));
    }
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("replay")) return refuse(not_whole);
    if (doc["replay"] != kFormat)
        return refuse(fmt::format("a replay file of format {} (this build reads format {})",
                                  doc["replay"].dump(), kFormat));
    try {
        Recording r = std::move(reader.recording);
        r.build = doc.at("build").get<std::string>();
        if (r.build != build) return another_build(r.build);
        r.seed = whole(doc.at("seed"), std::numeric_limits<std::uint64_t>::max(), "a seed");
        r.config_origin = doc.at("config").at("origin").get<std::string>();
        if (r.config_origin != "default" && r.config_origin != "cached" && r.config_origin != "remote")
            throw std::invalid_argument("an unknown configuration origin");
        r.config_values = std::move(doc.at("config").at("values"));
        if (!r.config_values.is_object())
            throw std::invalid_argument("configuration values that are not an object");
        if (!doc.at("prefs").is_array() || !doc.at("inputs").is_array())
            throw std::invalid_argument("stored settings or inputs that are not a list");
        std::uint64_t last = 0;
        for (const Input& in : r.inputs) {
            if (in.frame < last) throw std::invalid_argument("inputs out of frame order");
            last = in.frame;
        }
        r.end_frame = whole(doc.at("end_frame"), kMaxFrame, "a last frame");
        if (r.end_frame < last) throw std::invalid_argument("an input after the last frame");
        r.state = doc.at("state").get<std::string>();
        return r;
    } catch (const std::exception& e) {
        return refuse(fmt::format("the replay file is not a replay this build can play: {}", e.what()));
    }
}

bool save(const Recording& recording, const std::filesystem::path& path, std::string& error) {
    const std::string text = to_text(recording);
    if (text.size() > kMaxBytes || recording.inputs.size() > kMaxInputs) {
        error = fmt::format(
            "cannot write the replay file {}: the run's {} inputs ({}) are more than a replay "
            "holds ({} inputs, {})",
            path.string(), recording.inputs.size(), engine::size_text(text.size()), kMaxInputs,
            engine::size_text(kMaxBytes));
        return false;
    }
    std::filesystem::path temp = path;
    temp += ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        out.flush();
        if (!out) {
            error = fmt::format("cannot write the replay file {}", temp.string());
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        error = fmt::format("cannot write the replay file {}: {}", path.string(), ec.message());
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

std::optional<Recording> load(const std::filesystem::path& path, std::string_view build, std::string& error) {
    // Only a regular file, and not a byte more than any replay holds: a pipe stalls nothing, a huge file
    // fills no memory.
    const engine::FileRead file = engine::read_regular_file(path, kMaxBytes);
    if (file.too_large) {
        error = fmt::format("{} is not a replay file: it is {}", path.string(), file.damage);
        return std::nullopt;
    }
    if (!file.ok()) {
        error = fmt::format("cannot read the replay file {}: {}", path.string(), file.damage);
        return std::nullopt;
    }
    return from_text(file.text, build, error);
}

}  // namespace limo::replay

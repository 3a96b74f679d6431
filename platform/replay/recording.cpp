/*
 * Turns a recorded run into one line of JSON and back, and moves that line to and from disk.
 * Saving goes through to_text, which adds a checksum of everything else as its last step. Loading
 * checks the file's size, then from_text checks format, checksum and build in that order before it
 * reads the other fields. The helpers throw when a field is wrong, and from_text catches that and
 * leaves one line of error text. The same name tables serve writing and reading, so a name written
 * from them reads back as the same value.
 */
#include "platform/replay/recording.h"

#include <fmt/format.h>
#include <fstream>
#include <limits>
#include <sstream>
#include <system_error>

#include "platform/media/keyboard.h"
#include "platform/replay/state_hash.h"

namespace limo::replay {

namespace {

using json = nlohmann::json;

// Written under "replay" and compared for equality on reading, so raising it turns away files
// written with the old number.
constexpr int kFormat = 1;
// A replay of a long session is large, but never this large; more is not a replay.
constexpr std::uintmax_t kMaxFileBytes = 256ull * 1024 * 1024;

// A hundred hours of play; a later frame is not a run's.
constexpr std::uint64_t kMaxFrame = 60ull * 3600 * 100;

// A frame number (or a seed): a whole number that is not negative, else the reading fails.
std::uint64_t whole(const json& value, std::uint64_t max, const char* what) {
    // The type test has to come first, because get would quietly convert a negative number or a
    // fraction. It also refuses 3.0, which JSON parses as a float.
    if (!value.is_number_unsigned() || value.get<std::uint64_t>() > max)
        throw std::invalid_argument(std::string(what) + " that is not a whole number from 0 to " +
                                    std::to_string(max));
    return value.get<std::uint64_t>();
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
    // Three elements suit the kinds with a single value; the cases that read a fourth raise this
    // to 4.
    std::size_t expected = 3;
    switch (in.kind) {
        case Input::Kind::Key:
        case Input::Kind::Axis:
            in.name = row.at(2).get<std::string>();
            in.a = row.at(3).get<double>();
            expected = 4;
            // play dereferences both lookups without testing them, so an unknown name has to be
            // stopped here.
            if (in.kind == Input::Kind::Key ? !media::key_from_name(in.name) : !axis_from_name(in.name))
                throw std::invalid_argument("an input of an unknown key or axis '" + in.name + "'");
            break;
        case Input::Kind::Pad:
        case Input::Kind::FrameTime:
            in.a = row.at(2).get<double>();
            break;
        case Input::Kind::Click:
            in.a = row.at(2).get<double>();
            in.b = row.at(3).get<double>();
            expected = 4;
            break;
        case Input::Kind::Command:
            in.name = row.at(2).get<std::string>();
            break;
    }
    // at() has already thrown for a row that is too short; this catches surplus elements.
    if (row.size() != expected) throw std::invalid_argument("an input of the wrong length");
    return in;
}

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
    // Without exceptions a syntax error gives a discarded value, tested below; this call stands
    // outside the try block.
    json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("replay")) {
        error =
            "not a replay file (or one cut short): it is not a whole JSON object with a \"replay\" format";
        return std::nullopt;
    }
    if (doc["replay"] != kFormat) {
        error = fmt::format("a replay file of format {} (this build reads format {})", doc["replay"].dump(),
                            kFormat);
        return std::nullopt;
    }
    if (!doc.contains("checksum") || !doc["checksum"].is_string()) {
        error = "the replay file has no checksum";
        return std::nullopt;
    }
    const std::string stated = doc["checksum"].get<std::string>();
    // The checksum was computed before it was a member, so it must come out again before the
    // comparison.
    doc.erase("checksum");
    if (checksum_of(doc) != stated) {
        error =
            fmt::format("the replay file is damaged: its checksum {} does not match its contents", stated);
        return std::nullopt;
    }
    try {
        Recording r;
        r.build = doc.at("build").get<std::string>();
        // Checked ahead of the other fields, so a file from another build is reported as such and
        // not as having some bad field.
        if (r.build != build) {
            error =
                fmt::format("the replay file was recorded by another build ({}); this is {}", r.build, build);
            return std::nullopt;
        }
        r.seed = whole(doc.at("seed"), std::numeric_limits<std::uint64_t>::max(), "a seed");
        r.config_origin = doc.at("config").at("origin").get<std::string>();
        if (r.config_origin != "default" && r.config_origin != "cached" && r.config_origin != "remote")
            throw std::invalid_argument("an unknown configuration origin");
        r.config_values = doc.at("config").at("values");
        if (!r.config_values.is_object())
            throw std::invalid_argument("configuration values that are not an object");
        for (const json& row : doc.at("prefs")) {
            const std::string type = row.at(1).get<std::string>();
            // The 0 only fills the place until the type tag picks the real value.
            engine::Prefs::Entry entry{row.at(0).get<std::string>(), 0};
            if (type == "int")
                entry.value = row.at(2).get<int>();
            else if (type == "float")
                entry.value = row.at(2).get<float>();
            else if (type == "text")
                entry.value = row.at(2).get<std::string>();
            else
                throw std::invalid_argument("a stored setting of an unknown type");
            r.prefs.push_back(std::move(entry));
        }
        // Frames may repeat but not go back: 5, 5, 7 passes and 5, 4 does not. play only runs
        // forward, so an earlier frame could no longer be reached. Frame times share this list and
        // its order.
        std::uint64_t last = 0;
        for (const json& row : doc.at("inputs")) {
            r.inputs.push_back(input_from_json(row));
            if (r.inputs.back().frame < last) throw std::invalid_argument("inputs out of frame order");
            last = r.inputs.back().frame;
        }
        r.end_frame = whole(doc.at("end_frame"), kMaxFrame, "a last frame");
        if (r.end_frame < last) throw std::invalid_argument("an input after the last frame");
        r.state = doc.at("state").get<std::string>();
        return r;
    } catch (const std::exception& e) {
        error = fmt::format("the replay file is not a replay this build can play: {}", e.what());
        return std::nullopt;
    }
}

bool save(const Recording& recording, const std::filesystem::path& path, std::string& error) {
    // The temporary file lies next to the target, so the rename stays within one directory.
    std::filesystem::path temp = path;
    temp += ".part";
    {
        // The inner block closes the stream before the file is renamed.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << to_text(recording);
        // Pushes buffered text out now, so that a failed write shows in the test below.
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
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        error = fmt::format("cannot read the replay file {}: {}", path.string(), ec.message());
        return std::nullopt;
    }
    // Tested before reading, so an oversized file is never pulled into memory.
    if (size > kMaxFileBytes) {
        error = fmt::format("{} is not a replay file: it is larger than any replay ({} bytes)", path.string(),
                            size);
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // A file that could not be opened has left `in` failed. An empty file gets past this as empty
    // text, which from_text refuses.
    if (!in && !in.eof()) {
        error = fmt::format("cannot read the replay file {}", path.string());
        return std::nullopt;
    }
    return from_text(text.str(), build, error);
}

}  // namespace limo::replay

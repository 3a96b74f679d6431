#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/prefs.h"
#include "platform/media/gamepad.h"

namespace limo::replay {

// One input of a run, on the frame it came in: `frame` frames had run when it arrived.
struct Input {
    enum class Kind { Key, Axis, Pad, Click, Command, FrameTime };
    Kind kind = Kind::Key;
    std::uint64_t frame = 0;
    std::string name;  // the key or axis, or the runner's command line
    double a = 0;      // key: 1 down, 0 up; axis: its value; pad: 1 plugged in; click: x; frame time: seconds
    double b = 0;      // click: y
};

// Everything a run needs to be played again exactly: the build it ran on, the seed, the remote
// configuration it ran with, the stored settings at its start, every input on its frame, how many frames
// it ran and the state hash it ended with. A frame time is recorded only for frames not 1/60 s long
// (its `frame` is the number of the frame that ran that long).
struct Recording {
    std::string build;
    std::uint64_t seed = 1;
    std::string config_origin = "default";  // default, cached or remote
    nlohmann::json config_values = nlohmann::json::object();
    std::vector<engine::Prefs::Entry> prefs;
    std::vector<Input> inputs;
    std::uint64_t end_frame = 0;
    std::string state;
};

// The most a replay file may hold: about two hours of a window's play, whose every frame's length is one
// input. A larger file is not read at all.
inline constexpr std::size_t kMaxBytes = 16 * 1024 * 1024;
inline constexpr std::size_t kMaxInputs = 500'000;

// The file's text: one JSON object with a checksum of the rest.
std::string to_text(const Recording& recording);
// Reads a replay file's text. A text that is not a whole replay (cut short, changed, not a replay at all, a
// value out of its range, more than a replay holds) or one made by another build than `build` gives nothing
// and one line in `error` saying which. The checksum is taken over the text as written, as the writer wrote
// it.
std::optional<Recording> from_text(std::string_view text, std::string_view build, std::string& error);

// Writes the file whole or not at all (a temporary file renamed over it); false with `error` on failure,
// and for a recording larger than a replay may be.
bool save(const Recording& recording, const std::filesystem::path& path, std::string& error);
std::optional<Recording> load(const std::filesystem::path& path, std::string_view build, std::string& error);

// A controller axis as a replay file names it ("left-x", "right-trigger", ...).
std::string_view axis_name(media::Gamepad::Axis axis);
std::optional<media::Gamepad::Axis> axis_from_name(std::string_view name);

// The checksum a replay file carries: FNV-1a over the text of everything else in it, as 16 hex digits.
std::string checksum_of(const nlohmann::json& document);

}  // namespace limo::replay

#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace limo::render {

// The sounds the window makes itself, at start: nothing is read from files.
enum class ClipKind { Ringtone, Click, MenuMusic, EngineHum, Squeal, Crash, Tick, Chime, Door, PickUp };
inline constexpr ClipKind kAllClips[] = {
    ClipKind::Ringtone, ClipKind::Click, ClipKind::MenuMusic, ClipKind::EngineHum, ClipKind::Squeal,
    ClipKind::Crash,    ClipKind::Tick,  ClipKind::Chime,     ClipKind::Door,      ClipKind::PickUp};

inline constexpr int kSampleRate = 44100;

// Mono 16-bit samples of a clip at kSampleRate. The ringtone, the music, the hum and the squeal loop
// seamlessly.
std::vector<std::int16_t> synthesise(ClipKind kind);

// Which of our clips plays for an audio source's clip name ("ringtone", "click", "menu_music", "engine");
// empty for a name we have no sound for.
std::optional<ClipKind> clip_kind_for(std::string_view clip_name);

// The hum's playback rate for a car speed in units per second: 1 at rest, rising with speed.
float engine_pitch(float speed);

}  // namespace limo::render

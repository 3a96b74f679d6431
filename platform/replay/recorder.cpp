/*
 * Turns live input into a Recording by hooking observers onto the keyboard, gamepad and UI
 * services. The observers are installed at construction but store nothing until start() raises
 * recording_on_; finish() lowers it and hands the result over. Observed input passes through
 * add(), which filters and stamps it, while runner commands and frame lengths are appended
 * directly.
 */
#include "platform/replay/recorder.h"

#include "platform/engine/engine.h"
#include "platform/media/gamepad.h"
#include "platform/media/keyboard.h"
#include "platform/replay/state_hash.h"
#include "platform/ui/ui_system.h"

namespace limo::replay {

void make_input_services(engine::Engine& engine) {
    engine.service<media::Keyboard>();
    engine.service<media::Gamepad>();
    engine.service<ui::UiSystem>();
}

Recorder::Recorder(engine::Engine& engine) : engine_(engine) {
    make_input_services(engine);
    engine.service<media::Keyboard>().set_observer([this](media::Key key, bool down) {
        add({Input::Kind::Key, 0, std::string(media::key_name(key)), down ? 1.0 : 0.0, 0});
    });
    // Axis::Count names no real axis: it marks a plug change, stored as Pad with the value alone.
    engine.service<media::Gamepad>().set_observer([this](media::Gamepad::Axis axis, float value) {
        if (axis == media::Gamepad::Axis::Count)
            add({Input::Kind::Pad, 0, {}, value, 0});
        else
            add({Input::Kind::Axis, 0, std::string(axis_name(axis)), value, 0});
    });
    engine.service<ui::UiSystem>().set_click_observer([this](float x, float y) {
        add({Input::Kind::Click, 0, {}, x, y});
    });
    frame_end_ = engine.add_frame_end_listener([this] {
        const engine::Time& time = engine_.time();
        // The comparison is exact, so a frame without a FrameTime entry ran for precisely
        // kHeadlessFrame.
        if (recording_on_ && time.unscaled_delta != engine::Engine::kHeadlessFrame)
            recording_.inputs.push_back({Input::Kind::FrameTime, time.frame, {}, time.unscaled_delta, 0});
    });
}

// The observers capture this, so they must be cleared before the recorder goes.
Recorder::~Recorder() {
    if (auto* keyboard = engine_.find_service<media::Keyboard>()) keyboard->set_observer({});
    if (auto* pad = engine_.find_service<media::Gamepad>()) pad->set_observer({});
    if (auto* ui = engine_.find_service<ui::UiSystem>()) ui->set_click_observer({});
}

void Recorder::start(std::string build) {
    recording_ = {};
    recording_.build = std::move(build);
    recording_.seed = engine_.options().seed;
    engine::Prefs& prefs = engine_.prefs();
    for (const std::string& key : prefs.keys())
        if (auto value = prefs.get(key)) recording_.prefs.push_back({key, *value});
    recording_on_ = true;
}

void Recorder::command(std::string_view line) {
    if (recording_on_)
        recording_.inputs.push_back({Input::Kind::Command, engine_.time().frame, std::string(line), 0, 0});
}

// Overwrites the placeholder frame 0 from the observers: a key arriving while time().frame is 41
// is stored with 41.
void Recorder::add(Input input) {
    if (!recording_on_ || engine_.in_frame()) return;
    input.frame = engine_.time().frame;
    recording_.inputs.push_back(std::move(input));
}

Recording Recorder::finish(std::string config_origin, nlohmann::json config_values) {
    recording_on_ = false;
    recording_.config_origin = std::move(config_origin);
    recording_.config_values = std::move(config_values);
    recording_.end_frame = engine_.time().frame;
    recording_.state = state_hash_text(engine_);
    // Moving leaves recording_ unspecified; start() resets it before the next run.
    return std::move(recording_);
}

}  // namespace limo::replay

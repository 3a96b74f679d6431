/*
 * Plays a recording back into an engine and returns the state hash it reaches. play swaps a
 * ReplayDriver into the runner, takes the inputs in list order, runs frames up to each input's
 * frame number and then applies it. Frame lengths skip that loop: the driver gathers them
 * beforehand and looks one up as each frame starts. A signal reaches the replay through
 * stop_signal, which the handler sets and the driver reads before each frame.
 */
#include "platform/replay/replayer.h"

#include <cmath>
#include <csignal>
#include <iterator>
#include <memory>
#include <unordered_map>

#include "platform/engine/engine.h"
#include "platform/media/gamepad.h"
#include "platform/media/keyboard.h"
#include "platform/replay/state_hash.h"
#include "platform/runner/runner.h"
#include "platform/ui/ui_system.h"

namespace limo::replay {

volatile std::sig_atomic_t stop_signal = 0;

namespace {

// Frames as long as the recorded ones; input straight to the engine, as headless.
class ReplayDriver : public runner::HeadlessDriver {
  public:
    ReplayDriver(engine::Engine& engine, const Recording& recording)
        : HeadlessDriver(engine), end_frame_(recording.end_frame) {
        for (const Input& in : recording.inputs)
            if (in.kind == Input::Kind::FrameTime) lengths_[in.frame] = in.a;
    }

    void frames(int count) override {
        for (int i = 0; i < count; ++i) next_frame();
    }
    void wait(double seconds) override {
        // The nanosecond taken off keeps rounding in the summed clock from costing an extra frame.
        // The count cannot be worked out beforehand as HeadlessDriver::wait does, because recorded
        // frames may differ in length.
        const double end = engine_.time().unscaled_time + seconds - 1e-9;
        while (engine_.time().unscaled_time < end) next_frame();
    }
    void screenshot(const std::string&) override {
        throw runner::CommandError("a replay has no picture; screenshots need the window");
    }

    void next_frame() {
        // Stopped is no CommandError, so it passes through run_line's catch when a command is
        // running frames, and leaves play.
        if (stop_signal != 0) throw Stopped{stop_signal};
        // The recorded run ended there: a command of the file that asks for more frames runs none of them.
        if (engine_.time().frame >= end_frame_)
            throw runner::CommandError("a replay runs no frame past the recorded run's last");
        // The engine's counter holds the frames already run, the key the number of the frame about
        // to run: with 41 done, the length is looked up under 42.
        const auto it = lengths_.find(engine_.time().frame + 1);
        engine_.frame(it == lengths_.end() ? engine::Engine::kHeadlessFrame : it->second);
    }
    void run_to(std::uint64_t frame) {
        while (engine_.time().frame < frame) next_frame();
    }

  private:
    std::uint64_t end_frame_;
    std::unordered_map<std::uint64_t, double> lengths_;
};

}  // namespace

StopOnSignals::StopOnSignals() {
    stop_signal = 0;
    struct sigaction action {};
    action.sa_handler = [](int signal) { stop_signal = signal; };
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &action, &before_[i]);
}

StopOnSignals::~StopOnSignals() {
    for (std::size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &before_[i], nullptr);
}

std::string play(const Recording& recording, runner::Runner& runner) {
    engine::Engine& engine = runner.engine();
    auto owned = std::make_unique<ReplayDriver>(engine, recording);
    ReplayDriver& driver = *owned;
    runner.set_driver(std::move(owned));
    int line = 0;
    for (const Input& in : recording.inputs) {
        if (in.kind == Input::Kind::FrameTime) continue;
        driver.run_to(in.frame);
        switch (in.kind) {
            case Input::Kind::Key:
                driver.key(*media::key_from_name(in.name), in.a != 0);
                break;
            case Input::Kind::Axis:
                engine.service<media::Gamepad>().set_axis(*axis_from_name(in.name), static_cast<float>(in.a));
                break;
            case Input::Kind::Pad:
                engine.service<media::Gamepad>().set_connected(in.a != 0);
                break;
            case Input::Kind::Click:
                driver.click(static_cast<float>(in.a), static_cast<float>(in.b));
                break;
            case Input::Kind::Command:
                // The command's own frames, such as the one load runs, come from this driver too,
                // so the next run_to has fewer left to run, or none.
                runner.run_line(in.name, ++line);
                break;
            case Input::Kind::FrameTime:
                break;
        }
    }
    driver.run_to(recording.end_frame);
    std::string state = state_hash_text(engine);
    // This destroys the ReplayDriver, so `driver` must not be used after it.
    runner.set_driver(nullptr);
    return state;
}

}  // namespace limo::replay

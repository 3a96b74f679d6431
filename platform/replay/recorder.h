#pragma once

#include <string>
#include <string_view>

#include "platform/engine/subscription.h"
#include "platform/replay/recording.h"

namespace limo::engine {
class Engine;
}

namespace limo::replay {

// Makes the input services a recording watches, in one fixed order. Recording and replay both call it at
// the same point of start-up, so the services' end-of-frame work runs in the same order in both.
void make_input_services(engine::Engine& engine);

// Records a run: from start() on, every key press and release, controller axis and plug, and click that
// comes from outside the game (between frames: the player, a script) on the frame it came in, the runner
// commands it is told of, and the length of every frame that was not 1/60 s. Input the game makes itself
// during a frame (the bot's presses) is left out: a replay makes it again.
class Recorder {
  public:
    explicit Recorder(engine::Engine& engine);
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Starts: the build's id, the engine's seed and the stored settings as they are now.
    void start(std::string build);
    // A runner command line that changes the game, about to run.
    void command(std::string_view line);
    // Stops and returns the recording, with the configuration the game ran with and the state it ended in.
    Recording finish(std::string config_origin, nlohmann::json config_values);

  private:
    void add(Input input);

    engine::Engine& engine_;
    Recording recording_;
    bool recording_on_ = false;
    engine::Subscription frame_end_;
};

}  // namespace limo::replay

#pragma once

#include <signal.h>

#include <csignal>
#include <iterator>
#include <string>

#include "platform/replay/recording.h"

namespace limo::runner {
class Runner;
}

namespace limo::replay {

// Plays a recording's input into the runner's engine, which must be set up as the recorded run was (its
// seed, stored settings and configuration, make_input_services at the same point of start-up): each input
// on its frame, each frame as long as it was, up to the recorded end. Commands run through `runner`, which
// runs its frames as the recording says from then on. Returns the state hash at the end.
// A command of the recording that asks for frames past its end runs none of them (an error, as a script's
// bad line is), so a replay never runs more frames than the recorded run did.
std::string play(const Recording& recording, runner::Runner& runner);

// What play throws when a stop was asked for by a signal (see StopOnSignals), at the next frame.
struct Stopped {
    int signal;
};

// While it lives, SIGINT, SIGTERM and SIGHUP stop a replay at its next frame (play throws Stopped)
// instead of ending the process at once, so that what the replay made for itself can be removed; the
// signals' handling before comes back with its end.
class StopOnSignals {
  public:
    StopOnSignals();
    ~StopOnSignals();
    StopOnSignals(const StopOnSignals&) = delete;
    StopOnSignals& operator=(const StopOnSignals&) = delete;

  private:
    static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
    struct sigaction before_[std::size(kSignals)]{};
};

// The signal that asked for a stop, or 0.
extern volatile std::sig_atomic_t stop_signal;

}  // namespace limo::replay

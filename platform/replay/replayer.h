#pragma once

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
std::string play(const Recording& recording, runner::Runner& runner);

}  // namespace limo::replay

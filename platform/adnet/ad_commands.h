#pragma once

namespace limo::runner {
class Runner;
}

namespace limo::adnet {

// Adds the runner's ad commands: `ads` (what the networks have on screen, then the game's slot flags),
// `close-ad` (closes what covers the screen; a video counts as Finished), `network NAME fill RATE` and
// `network NAME delay S` (NAME: primary, secondary or video).
void add_ad_commands(runner::Runner& runner);

}  // namespace limo::adnet

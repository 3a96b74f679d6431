#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace limo::engine {
class Engine;
}
namespace limo::runner {
class Runner;
}

namespace limo::replay {

// FNV-1a over the bytes fed to it: the same values in the same order give the same hash, on this build.
class Hasher {
  public:
    void bytes(const void* data, std::size_t size);
    void text(std::string_view s);  // its length first, so "ab" "c" and "a" "bc" differ
    void number(double value);
    void number(float value);
    void number(std::int64_t value);
    std::uint64_t value() const { return hash_; }

  private:
    std::uint64_t hash_ = 14695981039346656037ull;
};

// A hash of what a run has reached: the active scene's name, the player's car (pose and velocity), the game
// clock, every active object's pose, every rigid body's velocity, every live component's own clocks
// (Component::time_state: count-downs, tweens), every live text and gauge, the game time
// each pending delayed call and waiting routine is due at, and every stored setting. Two runs that got the
// same input on the same frames end with the same hash; one frame's difference shows. What only a window
// reads (still scenery to draw, the camera's mark, the player's settings of the window under
// `limo.settings.`) is left out, so a window's run and its headless replay compare.
std::uint64_t state_hash(engine::Engine& engine);
// The hash as the runner prints it: 16 hexadecimal digits.
std::string state_hash_text(engine::Engine& engine);

// Adds the runner command "state": prints "# state HASH".
void add_state_command(runner::Runner& runner);

}  // namespace limo::replay

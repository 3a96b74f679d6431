#pragma once

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <limits>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/media/keyboard.h"
#include "platform/ui/ui_system.h"

namespace limo::engine {
class Engine;
}

namespace limo::runner {

// Thrown by a command handler for a malformed line; the runner reports it as "# error: line N: <what>".
// Control characters in the text (a NUL byte, an escape) are shown escaped, as \xNN.
class CommandError : public std::runtime_error {
  public:
    explicit CommandError(std::string_view what);
};

class Runner;

// How a script's time and input reach the game. Headless, frames of exactly 1/60 s run at once and input
// goes straight to the engine; a window runs its frames at real speed and sends input as the desktop would.
class Driver {
  public:
    virtual ~Driver() = default;
    // Runs `count` frames (fewer once no more can run: the window was closed).
    virtual void frames(int count) = 0;
    // Runs frames until at least `seconds` more of unscaled time have passed.
    virtual void wait(double seconds) = 0;
    // Clicks at a point of the reference screen and returns what the click reached once it has landed.
    virtual ui::UiSystem::ClickResult click(float x, float y) = 0;
    // Holds or releases a key.
    virtual void key(media::Key key, bool down) = 0;
    // Saves the current picture as a PNG; throws a CommandError when it cannot.
    virtual void screenshot(const std::string& path) = 0;
    // True once no more frames can run (the player closed the window).
    virtual bool closed() const { return false; }
};

// Headless: frames of exactly 1/60 s run at once, input goes straight to the engine, and there is no picture.
class HeadlessDriver : public Driver {
  public:
    explicit HeadlessDriver(engine::Engine& engine);
    void frames(int count) override;
    void wait(double seconds) override;
    ui::UiSystem::ClickResult click(float x, float y) override;
    void key(media::Key key, bool down) override;
    void screenshot(const std::string& path) override;

  protected:
    engine::Engine& engine_;
};

// The headless runner: plays a script of commands against an engine, one per line ('#' starts a comment).
// Its own answers are lines that start with "# ", so they never mix with log lines. Every command is a
// row of a table (name, usage, how many words it takes, handler); every line goes through one parser.
class Runner {
  public:
    using Args = std::vector<std::string>;
    using Handler = std::function<void(Runner& runner, const Args& args)>;
    // A command's words after its name: `max_args` kAnyCount leaves the count to the handler.
    static constexpr std::size_t kAnyCount = std::numeric_limits<std::size_t>::max();

    struct Command {
        std::string name;
        std::string usage;  // shown in error messages ("frames N")
        std::size_t min_args = 0;
        std::size_t max_args = 0;
        Handler handler;
        // A replay must run it again. Keys and clicks are recorded where they reach the game instead.
        bool changes_game = false;
    };

    // Prints the engine's debug log to `out` as well, one line per log line, for as long as it lives.
    // Starts with the headless driver and the core commands.
    Runner(engine::Engine& engine, std::ostream& out);
    ~Runner();
    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;

    // Adds (or replaces) commands, one row each.
    void add_commands(std::vector<Command> rows);
    bool has_command(const std::string& name) const { return commands_.count(name) != 0; }
    // Every command's name and usage, by name.
    std::vector<std::pair<std::string, std::string>> usages() const;

    // Frames, waits, clicks, keys and screenshots go through `driver` from now on; null: headless again.
    void set_driver(std::unique_ptr<Driver> driver);
    Driver& driver() { return *driver_; }

    // Runs every line of the script until `quit`, the game quits or the driver closes; returns 0, or 1 when
    // any line was in error.
    int run(std::istream& script);
    // Runs one line; returns false when it was in error (already reported).
    bool run_line(std::string_view line, int line_number);

    // Told of every line whose command changes the game, just before it runs (a recording of the run).
    std::function<void(std::string_view line)> on_game_command;

    // Prints one answer line: "# " + text.
    void say(std::string_view text);
    engine::Engine& engine() { return engine_; }
    void request_quit() { quit_ = true; }
    bool quit_requested() const { return quit_; }
    int errors() const { return errors_; }

    // Helpers for handlers: read a number, or throw a CommandError naming the argument. Values outside
    // [min, max] (after the conversion) and non-finite values are refused.
    static int to_int(const std::string& text, std::string_view what,
                      int min = std::numeric_limits<int>::min(), int max = std::numeric_limits<int>::max());
    static double to_number(const std::string& text, std::string_view what,
                            double min = std::numeric_limits<double>::lowest(),
                            double max = std::numeric_limits<double>::max());
    // A number that a float holds (finite, within the float's range).
    static float to_float(const std::string& text, std::string_view what);

  private:
    engine::Engine& engine_;
    std::ostream& out_;
    std::unique_ptr<Driver> driver_;
    std::map<std::string, Command> commands_;
    int log_sink_ = 0;
    int errors_ = 0;
    bool quit_ = false;
};

// The longest `frames N` and `wait S` a script may ask for: about 46 hours of game at 60 frames a second,
// and a little more than a day.
inline constexpr int kMaxFrames = 10'000'000;
inline constexpr double kMaxWaitSeconds = 100'000;
// The longest line a script may have; a longer one is an error, and is not read into memory.
inline constexpr std::size_t kMaxLineBytes = 64 * 1024;

}  // namespace limo::runner

#pragma once

#include <functional>
#include <iosfwd>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace limo::engine {
class Engine;
}

namespace limo::runner {

// Thrown by a command handler for a malformed line; the runner reports it as "# error: line N: <what>".
class CommandError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The headless runner: plays a script of commands against an engine, one per line ('#' starts a comment),
// 1/60 s of unscaled time per frame. Its own answers are lines that start with "# ", so they never mix
// with log lines.
class Runner {
  public:
    using Args = std::vector<std::string>;
    using Handler = std::function<void(Runner& runner, const Args& args)>;

    // Prints the engine's debug log to `out` as well, one line per log line, for as long as it lives.
    Runner(engine::Engine& engine, std::ostream& out);
    ~Runner();
    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;

    // Adds (or replaces) a command. `usage` is shown in error messages ("frames N").
    void add_command(std::string name, std::string usage, Handler handler);
    bool has_command(const std::string& name) const { return commands_.count(name) != 0; }

    // Runs every line of the script; returns 0, or 1 when any line was in error.
    int run(std::istream& script);
    // Runs one line; returns false when it was in error (already reported).
    bool run_line(std::string_view line, int line_number);

    // Prints one answer line: "# " + text.
    void say(std::string_view text);
    engine::Engine& engine() { return engine_; }
    bool quit_requested() const { return quit_; }
    int errors() const { return errors_; }

    // Helpers for handlers: parse numbers or throw a CommandError naming the argument.
    static int to_int(const std::string& text, std::string_view what);
    static double to_number(const std::string& text, std::string_view what);

  private:
    struct Command {
        std::string usage;
        Handler handler;
    };
    void add_core_commands();

    engine::Engine& engine_;
    std::ostream& out_;
    std::map<std::string, Command> commands_;
    int log_sink_ = 0;
    int errors_ = 0;
    bool quit_ = false;
};

}  // namespace limo::runner

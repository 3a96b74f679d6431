/*
 * Reads a script line by line and turns commands into calls on the engine or on the current
 * driver, through which frames and input reach the game. run hands what read_line kept to
 * run_line, which splits it into words, finds the command's row in the table, checks the word
 * count and calls the handler. Handlers and the number helpers refuse a bad line by throwing
 * CommandError; run_line catches it, counts it and prints it, so the script goes on. Answers leave
 * through say with their "# " prefix, log lines without one.
 */
#include "platform/runner/runner.h"

#include <fmt/format.h>
#include <charconv>
#include <cmath>
#include <istream>
#include <ostream>

#include "platform/engine/compat.h"
#include "platform/engine/engine.h"
#include "platform/engine/files.h"
#include "platform/media/application.h"
#include "platform/ui/ui_system.h"

namespace limo::runner {

namespace {

// Splits a line into words; double quotes group words ("two words"). A '#' outside quotes starts a comment.
std::vector<std::string> split(std::string_view line) {
    std::vector<std::string> words;
    std::string word;
    bool quoted = false, in_word = false;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
            // A quote opens a word even with nothing inside it, so "" counts as an argument
            // instead of vanishing.
            in_word = true;
            continue;
        }
        if (!quoted && c == '#') break;
        if (!quoted && (c == ' ' || c == '\t' || c == '\r')) {
            if (in_word) words.push_back(std::move(word));
            word.clear();
            in_word = false;
            continue;
        }
        word += c;
        in_word = true;
    }
    if (quoted) throw CommandError("a quote is not closed");
    if (in_word) words.push_back(std::move(word));
    return words;
}

std::string describe(const engine::Prefs::Value& v) {
    if (auto* i = std::get_if<int>(&v)) return std::to_string(*i);
    if (auto* f = std::get_if<float>(&v)) return fmt::format("{}", *f);
    return fmt::format("\"{}\"", std::get<std::string>(v));
}

// ---- the core commands, in the order of the README's table ----

void frames(Runner& r, const Runner::Args& a) {
    r.driver().frames(Runner::to_int(a[0], "N", 0, kMaxFrames));
}

void wait(Runner& r, const Runner::Args& a) {
    r.driver().wait(Runner::to_number(a[0], "SECONDS", 0, kMaxWaitSeconds));
}

// Finds the target by name but clicks by position, at the centre of its rectangle. The answer is
// "clicked" only when the click reached that same object and it acted; otherwise the line says
// "not clickable", which does not count as an error.
void click(Runner& r, const Runner::Args& a) {
    auto& ui = r.engine().service<ui::UiSystem>();
    engine::GameObject* target = nullptr;
    if (auto* button = ui.find_button(a[0], a.size() > 1 ? &a[1] : nullptr))
        target = &button->object();
    else
        target = ui.find_receiver(a[0]);
    const ui::RectTransform* rect = target ? target->get_component<ui::RectTransform>() : nullptr;
    if (!rect) {
        r.say("not clickable " + a[0]);
        return;
    }
    auto result = r.driver().click(rect->rect.centre_x(), rect->rect.centre_y());
    r.say((result.target == target && result.acted ? "clicked " : "not clickable ") + a[0]);
}

void key(Runner& r, const Runner::Args& a) {
    auto key = media::key_from_name(a[0]);
    if (!key) throw CommandError(fmt::format("unknown key '{}'", a[0]));
    if (a[1] != "down" && a[1] != "up") throw CommandError("the key goes 'down' or 'up'");
    r.driver().key(*key, a[1] == "down");
}

void prefs(Runner& r, const Runner::Args& a) {
    auto& prefs = r.engine().prefs();
    if (a.size() == 1) {
        auto v = prefs.get(a[0]);
        r.say(v ? fmt::format("prefs {} = {}", a[0], describe(*v)) : fmt::format("prefs {} absent", a[0]));
        return;
    }
    if (a.size() != 3 || a[1] != "=") throw CommandError("expected KEY or KEY = VALUE");
    const std::string& value = a[2];
    // An optional minus, then digits. The search starts at 1 for "-5" and at 0 for "5"; a lone "-"
    // leaves nothing to search, hence the last test. split has removed any quotes by now, so a
    // quoted 5 is an integer too.
    const bool whole = !value.empty() &&
                       value.find_first_not_of("0123456789", value[0] == '-') == std::string::npos &&
                       value != "-";
    bool stored = false;
    if (whole) {
        stored = prefs.set_int(a[0], Runner::to_int(value, "VALUE"));
    } else if (value.find_first_of(".eE") != std::string::npos &&
               value.find_first_of("0123456789") != std::string::npos &&
               value.find_first_not_of("+-.0123456789eE") == std::string::npos) {
        // A point or an exponent makes a float; one it cannot hold (1e400) is an error, not a text.
        stored = prefs.set_float(a[0], Runner::to_float(value, "VALUE"));
    } else {
        stored = prefs.set_string(a[0], value);
    }
    if (!stored)
        throw CommandError(fmt::format("'{}' is kept for this session only: {}", a[0], prefs.last_error()));
}

// The frame goes through the driver, so in a replay it gets its recorded length; when the scene
// load returns false, no frame runs.
void load(Runner& r, const Runner::Args& a) {
    // A plain immediate load takes effect at the start of the next frame: run that frame.
    if (r.engine().scenes().load(a[0])) r.driver().frames(1);
}

void scene(Runner& r, const Runner::Args&) {
    r.say("scene " + r.engine().scenes().active_name());
}

void ui(Runner& r, const Runner::Args&) {
    for (auto& line : r.engine().service<ui::UiSystem>().describe()) r.say("ui " + line);
}

void screenshot(Runner& r, const Runner::Args& a) {
    r.driver().screenshot(a[0]);
    r.say("screenshot " + a[0]);
}

void quit(Runner& r, const Runner::Args&) {
    r.request_quit();
}

std::vector<Runner::Command> core_commands() {
    constexpr auto kAny = Runner::kAnyCount;
    // The closing true on prefs and load sets changes_game, which makes run_line pass those lines
    // to on_game_command.
    return {
        {"frames", "frames N", 1, 1, frames},
        {"wait", "wait SECONDS", 1, 1, wait},
        {"click", "click NAME [ARG]", 1, 2, click},
        {"key", "key KEY down|up", 2, 2, key},
        {"prefs", "prefs KEY | prefs KEY = VALUE", 0, kAny, prefs, true},
        {"load", "load NAME", 1, 1, load, true},
        {"scene", "scene", 0, 0, scene},
        {"ui", "ui", 0, 0, ui},
        {"screenshot", "screenshot FILE.png", 1, 1, screenshot},
        {"quit", "quit", 0, 0, quit},
    };
}

}  // namespace

HeadlessDriver::HeadlessDriver(engine::Engine& engine) : engine_(engine) {}

void HeadlessDriver::frames(int count) {
    engine_.run_frames(count);
}

// Half a second over 1/60 is 30 frames; rounding may put the quotient a hair above 30, and the
// 1e-6 keeps ceil from making it 31. 0.51 seconds gives 30.6 and so 31 frames.
void HeadlessDriver::wait(double seconds) {
    // Whole frames, until at least `seconds` of unscaled time have gone by.
    frames(static_cast<int>(std::ceil(seconds / engine::Engine::kHeadlessFrame - 1e-6)));
}

ui::UiSystem::ClickResult HeadlessDriver::click(float x, float y) {
    return engine_.service<ui::UiSystem>().click(x, y);
}

void HeadlessDriver::key(media::Key key, bool down) {
    auto& keyboard = engine_.service<media::Keyboard>();
    down ? keyboard.press(key) : keyboard.release(key);
}

void HeadlessDriver::screenshot(const std::string&) {
    throw CommandError("a headless run has no picture; screenshots need the window");
}

CommandError::CommandError(std::string_view what) : std::runtime_error(engine::escape_control(what)) {}

Runner::Runner(engine::Engine& engine, std::ostream& out)
    : engine_(engine), out_(out), driver_(std::make_unique<HeadlessDriver>(engine)) {
    // Headless: an address the game opens is reported, never handed to the desktop.
    engine_.service<media::Application>().set_opener([this](const std::vector<std::string>& argv) {
        say("opened " + argv.back());
        return true;
    });
    log_sink_ = engine_.log().add_sink([this](std::string_view line) { out_ << line << '\n' << std::flush; });
    add_commands(core_commands());
}

Runner::~Runner() {
    // The sink captures this runner and writes to its stream, so it has to go before the runner
    // does; the engine must therefore outlive the runner.
    engine_.log().remove_sink(log_sink_);
}

void Runner::add_commands(std::vector<Command> rows) {
    for (Command& row : rows) {
        std::string name = row.name;
        commands_[std::move(name)] = std::move(row);
    }
}

std::vector<std::pair<std::string, std::string>> Runner::usages() const {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& [name, command] : commands_) out.emplace_back(name, command.usage);
    return out;
}

void Runner::set_driver(std::unique_ptr<Driver> driver) {
    // The old driver is destroyed here, so a reference taken from driver() before the call is no
    // longer valid.
    driver_ = driver ? std::move(driver) : std::make_unique<HeadlessDriver>(engine_);
}

void Runner::say(std::string_view text) {
    // A stored value or a name from the script may hold anything; the terminal shows it, never obeys it.
    out_ << "# " << engine::escape_control(text) << '\n' << std::flush;
}

namespace {

// "must not be negative" / "must be at most 10000000": what a number outside [min, max] is told.
template <typename T>
void check_range(T value, T min, T max, std::string_view what) {
    if (value < min)
        throw CommandError(min == T{} ? fmt::format("{} must not be negative", what)
                                      : fmt::format("{} must be at least {}", what, min));
    if (value > max) throw CommandError(fmt::format("{} must be at most {}", what, max));
}

}  // namespace

// Parses as long long so that a number past int, such as 3000000000, is told its limit and not
// that it is no number.
int Runner::to_int(const std::string& text, std::string_view what, int min, int max) {
    long long value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec == std::errc::invalid_argument || end != text.data() + text.size())
        throw CommandError(fmt::format("{} must be a whole number, not '{}'", what, text));
    // Past even a long long: as far out of range as a number can be.
    if (ec == std::errc::result_out_of_range)
        value =
            text[0] == '-' ? std::numeric_limits<long long>::min() : std::numeric_limits<long long>::max();
    // from_chars leaves value at 0 when the number overflows; without the step above, that 0 could
    // pass this check. After the check the cast to int loses nothing.
    check_range<long long>(value, min, max, what);
    return static_cast<int>(value);
}

double Runner::to_number(const std::string& text, std::string_view what, double min, double max) {
    // A leading '+' reads as it always has; from_chars takes only '-'.
    std::string_view digits = text;
    // Only one plus is dropped, and not before a minus, so "+-5" is still refused instead of
    // reading as -5.
    if (digits.size() > 1 && digits[0] == '+' && digits[1] != '-') digits.remove_prefix(1);
    double value = 0;
    auto [end, ec] = compat::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec == std::errc::invalid_argument || end != digits.data() + digits.size())
        throw CommandError(fmt::format("{} must be a number, not '{}'", what, text));
    // NaN must be caught here: both comparisons in check_range are false for it, so it would pass
    // any range.
    if (ec == std::errc::result_out_of_range || !std::isfinite(value))
        throw CommandError(fmt::format("{} must be a finite number, not '{}'", what, text));
    check_range(value, min, max, what);
    return value;
}

float Runner::to_float(const std::string& text, std::string_view what) {
    double value = to_number(text, what);
    // 1e39 is a valid double but past the largest float, about 3.4e38, and has to be refused
    // before the cast.
    if (std::abs(value) > std::numeric_limits<float>::max())
        throw CommandError(fmt::format("{} is too large for a float, not '{}'", what, text));
    return static_cast<float>(value);
}

namespace {

enum class LineRead { line, too_long, end };

// Reads one line into `line`. A line longer than kMaxLineBytes is read to its end but not kept: a script
// of one endless line cannot fill the memory.
LineRead read_line(std::istream& script, std::string& line) {
    line.clear();
    // Reading the buffer directly skips the stream's own bookkeeping, which is why eofbit is set
    // by hand below.
    std::streambuf* in = script.rdbuf();
    bool read_any = false, too_long = false;
    for (;;) {
        const int c = in ? in->sbumpc() : std::char_traits<char>::eof();
        if (c == std::char_traits<char>::eof()) {
            script.setstate(std::ios::eofbit);
            if (!read_any) return LineRead::end;
            break;
        }
        read_any = true;
        if (c == '\n') break;
        // The newline is not counted: 65536 bytes are kept whole, and one more marks the line too
        // long.
        if (line.size() < kMaxLineBytes)
            line += static_cast<char>(c);
        else
            too_long = true;
    }
    return too_long ? LineRead::too_long : LineRead::line;
}

}  // namespace

int Runner::run(std::istream& script) {
    std::string line;
    int number = 0;
    // quit_ and closed() are tested before the read, so no further line is taken from the script
    // once the run is over.
    for (LineRead read; !quit_ && !driver_->closed() && (read = read_line(script, line)) != LineRead::end;) {
        ++number;
        if (read == LineRead::too_long) {
            ++errors_;
            say(fmt::format("error: line {}: longer than {} bytes", number, kMaxLineBytes));
        } else {
            run_line(line, number);
        }
        if (engine_.service<media::Application>().quit_requested()) quit_ = true;
    }
    // errors_ adds up over the runner's life, lines given straight to run_line included, so an
    // earlier error makes this 1 too.
    return errors_ > 0 ? 1 : 0;
}

bool Runner::run_line(std::string_view line, int line_number) {
    try {
        auto words = split(line);
        if (words.empty()) return true;
        auto it = commands_.find(words[0]);
        if (it == commands_.end()) throw CommandError(fmt::format("unknown command '{}'", words[0]));
        const Command& command = it->second;
        Args args(words.begin() + 1, words.end());
        try {
            if (args.size() < command.min_args) throw CommandError("missing argument");
            if (args.size() > command.max_args) throw CommandError("too many arguments");
            // Comes after the count check, so a line with missing words is not passed on, and
            // before the handler, which may run frames: the listener is called at the frame the
            // command starts on. A line whose handler then throws has already been passed on.
            if (command.changes_game && on_game_command) on_game_command(line);
            command.handler(*this, args);
        } catch (const CommandError& e) {
            throw CommandError(fmt::format("{} (usage: {})", e.what(), command.usage));
        }
        return true;
    } catch (const CommandError& e) {
        ++errors_;
        say(fmt::format("error: line {}: {}", line_number, e.what()));
        return false;
    }
}

}  // namespace limo::runner

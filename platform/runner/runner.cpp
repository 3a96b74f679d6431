#include "platform/runner/runner.h"

#include <fmt/format.h>
#include <charconv>
#include <cmath>
#include <istream>
#include <ostream>
#include <sstream>

#include "platform/engine/engine.h"
#include "platform/media/application.h"
#include "platform/media/keyboard.h"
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

}  // namespace

Runner::Runner(engine::Engine& engine, std::ostream& out) : engine_(engine), out_(out) {
    // Headless: an address the game opens is reported, never handed to the desktop.
    engine_.service<media::Application>().set_opener([this](const std::vector<std::string>& argv) {
        say("opened " + argv.back());
        return true;
    });
    log_sink_ = engine_.log().add_sink([this](std::string_view line) { out_ << line << '\n' << std::flush; });
    add_core_commands();
}

Runner::~Runner() {
    engine_.log().remove_sink(log_sink_);
}

void Runner::add_command(std::string name, std::string usage, Handler handler) {
    commands_[std::move(name)] = {std::move(usage), std::move(handler)};
}

void Runner::say(std::string_view text) {
    out_ << "# " << text << '\n' << std::flush;
}

int Runner::to_int(const std::string& text, std::string_view what) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size())
        throw CommandError(fmt::format("{} must be a whole number, not '{}'", what, text));
    return value;
}

double Runner::to_number(const std::string& text, std::string_view what) {
    std::istringstream in(text);
    double value = 0;
    if (!(in >> value) || !in.eof() || !std::isfinite(value))
        throw CommandError(fmt::format("{} must be a number, not '{}'", what, text));
    return value;
}

int Runner::run(std::istream& script) {
    std::string line;
    int number = 0;
    while (!quit_ && std::getline(script, line)) {
        ++number;
        run_line(line, number);
        if (engine_.service<media::Application>().quit_requested()) quit_ = true;
    }
    return errors_ > 0 ? 1 : 0;
}

bool Runner::run_line(std::string_view line, int line_number) {
    try {
        auto words = split(line);
        if (words.empty()) return true;
        auto it = commands_.find(words[0]);
        if (it == commands_.end()) throw CommandError(fmt::format("unknown command '{}'", words[0]));
        Args args(words.begin() + 1, words.end());
        try {
            it->second.handler(*this, args);
        } catch (const CommandError& e) {
            throw CommandError(fmt::format("{} (usage: {})", e.what(), it->second.usage));
        }
        return true;
    } catch (const CommandError& e) {
        ++errors_;
        say(fmt::format("error: line {}: {}", line_number, e.what()));
        return false;
    }
}

void Runner::add_core_commands() {
    auto expect = [](const Args& args, std::size_t min, std::size_t max) {
        if (args.size() < min || args.size() > max)
            throw CommandError(args.size() < min ? "missing argument" : "too many arguments");
    };

    add_command("frames", "frames N", [expect](Runner& r, const Args& a) {
        expect(a, 1, 1);
        int n = to_int(a[0], "N");
        if (n < 0) throw CommandError("N must not be negative");
        r.engine().run_frames(n);
    });

    add_command("wait", "wait SECONDS", [expect](Runner& r, const Args& a) {
        expect(a, 1, 1);
        double s = to_number(a[0], "SECONDS");
        if (s < 0) throw CommandError("SECONDS must not be negative");
        // Frames of exactly 1/60 s, until at least S seconds of unscaled time have gone by.
        int n = static_cast<int>(std::ceil(s / engine::Engine::kHeadlessFrame - 1e-6));
        r.engine().run_frames(n);
    });

    add_command("click", "click NAME [ARG]", [expect](Runner& r, const Args& a) {
        expect(a, 1, 2);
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
        auto result = ui.click(rect->rect.centre_x(), rect->rect.centre_y());
        r.say((result.target == target && result.acted ? "clicked " : "not clickable ") + a[0]);
    });

    add_command("key", "key KEY down|up", [expect](Runner& r, const Args& a) {
        expect(a, 2, 2);
        auto key = media::key_from_name(a[0]);
        if (!key) throw CommandError(fmt::format("unknown key '{}'", a[0]));
        auto& keyboard = r.engine().service<media::Keyboard>();
        if (a[1] == "down")
            keyboard.press(*key);
        else if (a[1] == "up")
            keyboard.release(*key);
        else
            throw CommandError("the key goes 'down' or 'up'");
    });

    add_command("prefs", "prefs KEY | prefs KEY = VALUE", [](Runner& r, const Args& a) {
        auto& prefs = r.engine().prefs();
        if (a.size() == 1) {
            auto v = prefs.get(a[0]);
            r.say(v ? fmt::format("prefs {} = {}", a[0], describe(*v))
                    : fmt::format("prefs {} absent", a[0]));
            return;
        }
        if (a.size() != 3 || a[1] != "=") throw CommandError("expected KEY or KEY = VALUE");
        const std::string& value = a[2];
        int i = 0;
        bool stored = false;
        if (auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), i);
            ec == std::errc{} && end == value.data() + value.size()) {
            stored = prefs.set_int(a[0], i);
        } else if (value.find('.') != std::string::npos &&
                   value.find_first_not_of("+-.0123456789eE") == std::string::npos) {
            stored = prefs.set_float(a[0], static_cast<float>(to_number(value, "VALUE")));
        } else {
            stored = prefs.set_string(a[0], value);
        }
        if (!stored)
            throw CommandError(
                fmt::format("'{}' is kept for this session only: {}", a[0], prefs.last_error()));
    });

    add_command("load", "load NAME", [expect](Runner& r, const Args& a) {
        expect(a, 1, 1);
        // A plain immediate load takes effect at the start of the next frame: run that frame.
        if (r.engine().scenes().load(a[0])) r.engine().run_frames(1);
    });

    add_command("scene", "scene", [expect](Runner& r, const Args& a) {
        expect(a, 0, 0);
        r.say("scene " + r.engine().scenes().active_name());
    });

    add_command("ui", "ui", [expect](Runner& r, const Args& a) {
        expect(a, 0, 0);
        for (auto& line : r.engine().service<ui::UiSystem>().describe()) r.say("ui " + line);
    });

    add_command("quit", "quit", [expect](Runner& r, const Args& a) {
        expect(a, 0, 0);
        r.quit_ = true;
    });
}

}  // namespace limo::runner

#include "platform/render/run_window.h"

#include <chrono>
#include <cmath>
#include <iostream>
#include <istream>
#include <string>

#include "platform/engine/engine.h"
#include "platform/media/application.h"
#include "platform/render/window.h"
#include "platform/runner/runner.h"
#include "platform/ui/ui_system.h"

namespace limo::render {

namespace {

void expect_args(const runner::Runner::Args& a, std::size_t min, std::size_t max) {
    if (a.size() < min || a.size() > max)
        throw runner::CommandError(a.size() < min ? "missing argument" : "too many arguments");
}

}  // namespace

void add_window_commands(runner::Runner& runner, Window& window) {
    using Args = runner::Runner::Args;
    using runner::CommandError;
    using runner::Runner;
    Window* w = &window;

    runner.add_command("frames", "frames N", [w](Runner&, const Args& a) {
        expect_args(a, 1, 1);
        int n = Runner::to_int(a[0], "N");
        if (n < 0) throw CommandError("N must not be negative");
        for (int i = 0; i < n && w->step_paced(); ++i) {
        }
    });

    runner.add_command("wait", "wait SECONDS", [w](Runner&, const Args& a) {
        expect_args(a, 1, 1);
        double s = Runner::to_number(a[0], "SECONDS");
        if (s < 0) throw CommandError("SECONDS must not be negative");
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(s);
        while (std::chrono::steady_clock::now() < end && w->step_paced()) {
        }
    });

    // The same target as the headless click, reached by a mouse click at its centre.
    runner.add_command("click", "click NAME [ARG]", [w](Runner& r, const Args& a) {
        expect_args(a, 1, 2);
        auto& ui_system = r.engine().service<ui::UiSystem>();
        engine::GameObject* target = nullptr;
        if (auto* button = ui_system.find_button(a[0], a.size() > 1 ? &a[1] : nullptr))
            target = &button->object();
        else
            target = ui_system.find_receiver(a[0]);
        const ui::RectTransform* rect = target ? target->get_component<ui::RectTransform>() : nullptr;
        if (!rect) {
            r.say("not clickable " + a[0]);
            return;
        }
        w->send_click(rect->rect.centre_x(), rect->rect.centre_y());
        w->step_paced();
        const auto& result = w->last_click();
        r.say((result.target == target && result.acted ? "clicked " : "not clickable ") + a[0]);
    });

    runner.add_command("key", "key KEY down|up", [w](Runner&, const Args& a) {
        expect_args(a, 2, 2);
        auto key = media::key_from_name(a[0]);
        if (!key) throw CommandError("unknown key '" + a[0] + "'");
        if (a[1] != "down" && a[1] != "up") throw CommandError("the key goes 'down' or 'up'");
        w->send_key(*key, a[1] == "down");
    });

    runner.add_command("load", "load NAME", [w](Runner& r, const Args& a) {
        expect_args(a, 1, 1);
        if (r.engine().scenes().load(a[0])) w->step_paced();
    });

    runner.add_command("screenshot", "screenshot FILE.png", [w](Runner& r, const Args& a) {
        expect_args(a, 1, 1);
        std::string error;
        if (!w->save_screenshot(a[0], error)) throw CommandError(error);
        r.say("screenshot " + a[0]);
    });
}

int run_window(engine::Engine& engine, runner::Runner* runner, std::istream* script) {
    std::string error;
    auto window = Window::open(engine, WindowOptions{}, error);
    if (!window) {
        std::cerr << "limo: " << error << "; run `limo --headless` to play without a window\n";
        return 2;
    }
    if (runner && script) {
        add_window_commands(*runner, *window);
        std::string line;
        int number = 0;
        while (!runner->quit_requested() && !window->closed() && std::getline(*script, line)) {
            runner->run_line(line, ++number);
            if (engine.service<media::Application>().quit_requested()) break;
        }
        // A script that ends without `quit` leaves the game to the player.
        if (!runner->quit_requested() && !engine.service<media::Application>().quit_requested())
            window->run();
        return runner->errors() > 0 ? 1 : 0;
    }
    window->run();
    return 0;
}

}  // namespace limo::render

/*
 * Opens the window, lets a script drive it if there is one, then leaves it to the player. Through
 * the driver below, a runner's frames, waits, clicks and keys become window input and paced steps.
 * The driver only borrows the window, so the window must outlive its use.
 */
#include "platform/render/run_window.h"

#include <chrono>
#include <iostream>
#include <istream>
#include <memory>
#include <string>

#include "platform/render/window.h"
#include "platform/runner/runner.h"

namespace limo::render {

namespace {

// Frames at real speed, input as the desktop would send it, handled at the next step.
class WindowDriver : public runner::Driver {
  public:
    explicit WindowDriver(Window& window) : window_(window) {}

    void frames(int count) override {
        for (int i = 0; i < count && window_.step_paced(); ++i) {
        }
    }
    void wait(double seconds) override {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        // The clock is checked between steps, so a wait can overrun by part of a step; a step that
        // returns false ends it early.
        while (std::chrono::steady_clock::now() < end && window_.step_paced()) {
        }
    }
    ui::UiSystem::ClickResult click(float x, float y) override {
        window_.send_click(x, y);
        // The click is only sent above; this step handles it, so last_click() must be read
        // afterwards.
        window_.step_paced();
        return window_.last_click();
    }
    void key(media::Key key, bool down) override { window_.send_key(key, down); }
    void screenshot(const std::string& path) override {
        std::string error;
        if (!window_.save_screenshot(path, error)) throw runner::CommandError(error);
    }
    bool closed() const override { return window_.closed(); }

  private:
    Window& window_;
};

}  // namespace

void use_window(runner::Runner& runner, Window& window) {
    runner.set_driver(std::make_unique<WindowDriver>(window));
}

int run_window(engine::Engine& engine, const WindowOptions& options, runner::Runner* runner,
               std::istream* script) {
    std::string error;
    auto window = Window::open(engine, options, error);
    if (!window) {
        std::cerr << "limo: " << error << "; run `limo --headless` to play without a window\n";
        return 2;
    }
    if (runner && script) {
        use_window(*runner, *window);
        int result = runner->run(*script);
        // A script that ends without `quit` leaves the game to the player.
        if (!runner->quit_requested()) window->run();
        // The runner outlives the window, which is destroyed on return, so the driver holding a
        // reference to it goes first.
        runner->set_driver(nullptr);
        return result;
    }
    window->run();
    return 0;
}

}  // namespace limo::render

#pragma once

#include <deque>
#include <memory>
#include <string>

#include "platform/render/platform_window.h"

namespace limo::render {

// The platform window of the browser build: a WebGL 2 context on the page's canvas, the page's keyboard,
// mouse and touches as the window's events (each finger on its own), the canvas following the page's size.
// The browser shows each frame when the frame's callback returns, so the window never waits for the
// display: the browser's frame loop paces it.
class WebPlatformWindow : public PlatformWindow {
  public:
    struct Options {
        std::string canvas = "#canvas";  // the canvas element's CSS selector
        bool multisample = true;
        // On a software renderer (SwiftShader, llvmpipe) the 3D view is drawn off screen at a lower
        // resolution, so the canvas gets no depth buffer; and never multisampling there, as on the desktop.
        bool smaller_view_when_software = true;
    };
    // Null with the reason in `error` when the browser gives no WebGL 2 context.
    static std::unique_ptr<WebPlatformWindow> open(const Options& options, std::string& error);
    ~WebPlatformWindow() override;
    WebPlatformWindow(const WebPlatformWindow&) = delete;
    WebPlatformWindow& operator=(const WebPlatformWindow&) = delete;

    bool poll(Event& event) override;
    void post(const Event& event) override { events_.push_back(event); }
    void wait_for_input(std::chrono::steady_clock::time_point) override {}

    PixelSize drawable_size() const override;
    PixelSize window_size() const override;
    std::optional<PixelSize> screen_size() const override;
    void set_size(int width, int height) override;
    void set_full_screen(bool full_screen) override;
    // Waits for the frame's drawing, so the step's time (which the view scaler follows) counts it.
    void present() override;

    bool vsync() const override { return true; }
    int refresh_rate() const override { return 0; }  // the page is not told it
    bool software_renderer() const override { return software_; }
    int samples() const override { return samples_; }
    int controllers() const override { return 0; }

    int key_code(const std::string& name) const override;
    std::string key_name(int code) const override;

    // The page's events, as the browser reports them (for the callbacks).
    void key(const char* code, bool down, bool shift);
    void pointer(Event::Kind kind, int button, float x, float y);
    void touch(Event::Kind kind, long finger, float x, float y, bool cancelled);
    void focus_lost();
    void wheel(int notches);
    void resized();

  private:
    explicit WebPlatformWindow(std::string canvas) : canvas_(std::move(canvas)) {}

    std::string canvas_;
    int context_ = 0;
    int samples_ = 0;
    bool software_ = false;
    bool upright_ = false;  // the page is taller than wide (a phone held upright)
    std::deque<Event> events_;
};

}  // namespace limo::render

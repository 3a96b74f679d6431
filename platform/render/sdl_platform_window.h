#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/platform_window.h"

struct SDL_Window;
struct _SDL_GameController;

namespace limo::render {

// The desktop's platform window: SDL2 with an OpenGL 3.3 core context, the keyboard, the mouse and game
// controllers. One at a time.
class SdlPlatformWindow final : public PlatformWindow {
  public:
    struct Options {
        std::string title = "limo";
        // The bytes of a PNG file for the window's icon; empty, or one that does not decode: the desktop's.
        std::string_view icon_png;
        int width = 1280;
        int height = 720;
        // Samples a pixel when a hardware driver offers multisampling (0 or 1: none).
        int multisample = 4;
        // The 3D view is drawn off screen smaller than the window on a software renderer: the window itself
        // then needs no depth buffer there.
        bool smaller_view_when_software = true;
    };
    // Opens the window; null with the reason in `error` when there is no display or no OpenGL 3.3.
    static std::unique_ptr<SdlPlatformWindow> open(const Options& options, std::string& error);
    ~SdlPlatformWindow() override;
    SdlPlatformWindow(const SdlPlatformWindow&) = delete;
    SdlPlatformWindow& operator=(const SdlPlatformWindow&) = delete;

    bool poll(Event& event) override;
    void post(const Event& event) override;
    void wait_for_input(std::chrono::steady_clock::time_point until) override;
    PixelSize drawable_size() const override;
    PixelSize window_size() const override;
    std::optional<PixelSize> screen_size() const override;
    void set_size(int width, int height) override;
    void set_full_screen(bool full_screen) override;
    void present() override;
    bool vsync() const override { return vsync_; }
    int refresh_rate() const override;
    bool software_renderer() const override { return software_; }
    int samples() const override { return samples_; }
    int controllers() const override { return static_cast<int>(pads_.size()); }
    int key_code(const std::string& name) const override;
    std::string key_name(int code) const override;

  private:
    SdlPlatformWindow() = default;

    SDL_Window* window_ = nullptr;
    void* gl_context_ = nullptr;
    std::vector<_SDL_GameController*> pads_;
    bool vsync_ = false;
    bool software_ = false;
    int samples_ = 0;
};

}  // namespace limo::render

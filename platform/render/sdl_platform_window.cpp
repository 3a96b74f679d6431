#include "platform/render/sdl_platform_window.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <stb_image.h>

#include <algorithm>

#include "platform/render/key_codes.h"

namespace limo::render {

// Our codes are SDL's: scancodes are USB HID usage ids, and SDL's controller is the standard one.
static_assert(keys::kEscape == SDL_SCANCODE_ESCAPE && keys::kF2 == SDL_SCANCODE_F2 &&
              keys::kKeypadEnter == SDL_SCANCODE_KP_ENTER && keys::kBrowserBack == SDL_SCANCODE_AC_BACK &&
              keys::kUp == SDL_SCANCODE_UP && keys::kW == SDL_SCANCODE_W && keys::kTab == SDL_SCANCODE_TAB);
static_assert(pad::kA == SDL_CONTROLLER_BUTTON_A && pad::kBack == SDL_CONTROLLER_BUTTON_BACK &&
              pad::kStart == SDL_CONTROLLER_BUTTON_START &&
              pad::kDpadRight == SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
static_assert(PlatformWindow::kPrimaryButton == SDL_BUTTON_LEFT);
static_assert(pad::kLeftX == SDL_CONTROLLER_AXIS_LEFTX &&
              pad::kTriggerRight == SDL_CONTROLLER_AXIS_TRIGGERRIGHT);

namespace {

using Event = PlatformWindow::Event;

// Gives the window the icon decoded from `png`; a file that does not decode leaves the desktop's own.
void set_icon(SDL_Window* window, std::string_view png) {
    if (png.empty()) return;
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(png.data()),
                                            static_cast<int>(png.size()), &w, &h, &channels, 4);
    if (!pixels) return;
    if (SDL_Surface* icon =
            SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32)) {
        SDL_SetWindowIcon(window, icon);
        SDL_FreeSurface(icon);
    }
    stbi_image_free(pixels);
}

bool picture_spoilt(Uint8 window_event) {
    switch (window_event) {
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
            return true;
        default:
            return false;
    }
}

// Whether the queue holds an "exposed" event of the window, without taking anything off it.
bool exposed_event_queued(Uint32 window_id) {
    SDL_Event events[64];
    int n = SDL_PeepEvents(events, 64, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
    for (int i = 0; i < n; ++i)
        if (events[i].window.windowID == window_id && events[i].window.event == SDL_WINDOWEVENT_EXPOSED)
            return true;
    return false;
}

// Whether the current context draws on the processor (Mesa's llvmpipe or softpipe).
bool context_is_software() {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string renderer = name ? name : "";
    return renderer.find("llvmpipe") != std::string::npos || renderer.find("softpipe") != std::string::npos;
}

// Waits until the display server has put the new window on screen (its first "exposed" event is queued),
// so the first step already handles it instead of some later one; gives up after `limit`.
void wait_until_exposed(SDL_Window* window, std::chrono::milliseconds limit) {
    const Uint32 id = SDL_GetWindowID(window);
    const auto until = std::chrono::steady_clock::now() + limit;
    for (;;) {
        SDL_PumpEvents();
        if (exposed_event_queued(id) || std::chrono::steady_clock::now() >= until) return;
        SDL_Delay(2);
    }
}

}  // namespace

std::unique_ptr<SdlPlatformWindow> SdlPlatformWindow::open(const Options& options, std::string& error) {
    // Controllers keep working while another window has the focus (and under a virtual display).
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // Without any display to talk to, say so before SDL's own probing prints its complaints.
    auto set = [](const char* name) {
        const char* v = SDL_getenv(name);
        return v && *v;
    };
    if (!set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER")) {
        error = "no display to open a window on: DISPLAY and WAYLAND_DISPLAY are not set";
        return nullptr;
    }
    // The display tried, named as the player set it.
    std::string tried;
    for (const char* name : {"WAYLAND_DISPLAY", "DISPLAY", "SDL_VIDEODRIVER"})
        if (set(name)) tried += (tried.empty() ? "" : ", ") + std::string(name) + "=" + SDL_getenv(name);
    // With only an X display named, only X is tried: SDL's other drivers would print their own complaints
    // about a display nobody asked for.
    const bool only_x = set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER");
    if (only_x) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
        error = "cannot open the display (" + tried + "): " +
                (only_x ? std::string("no X server answers there (") + SDL_GetError() + ")" : SDL_GetError());
        SDL_Quit();
        return nullptr;
    }
    // With no display SDL falls back to drawing nowhere; a window nobody can see is no window.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy" || driver == "evdev") && !(asked && driver == asked)) {
        error = "cannot open the display (" + tried + "): SDL found no display there, only its " + driver +
                " driver";
        SDL_Quit();
        return nullptr;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // Multisampling where the driver offers it in hardware; without, when it does not, and on a software
    // renderer, where every sample costs as much as a pixel. A software renderer that draws the 3D view
    // off screen at a lower resolution gets a window without depth, which nothing drawn there needs: the
    // window takes the stretched view and flat 2D drawing, and no depth is cleared or tested there.
    struct Attempt {
        int samples, depth;
    };
    auto fits_software = [&](Attempt a) {
        return a.samples <= 1 && (a.depth == 0 || !options.smaller_view_when_software);
    };
    bool software = false;
    SDL_Window* sdl = nullptr;
    SDL_GLContext context = nullptr;
    for (const Attempt attempt : {Attempt{options.multisample, 24}, Attempt{0, 24}, Attempt{0, 0}}) {
        if (software && !fits_software(attempt)) continue;
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, attempt.depth);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, attempt.samples > 1 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, attempt.samples > 1 ? attempt.samples : 0);
        sdl = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               options.width, options.height,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!sdl) continue;
        context = SDL_GL_CreateContext(sdl);
        software = software || (context && context_is_software());
        if (context && software && !fits_software(attempt)) {
            SDL_GL_DeleteContext(context);
            context = nullptr;
        }
        if (context) break;
        SDL_DestroyWindow(sdl);
        sdl = nullptr;
    }
    if (!sdl) {
        error = std::string("cannot open a window with an OpenGL 3.3 core context (") + SDL_GetError() + ")";
        SDL_Quit();
        return nullptr;
    }
    set_icon(sdl, options.icon_png);
    std::unique_ptr<SdlPlatformWindow> w(new SdlPlatformWindow);
    w->window_ = sdl;
    w->gl_context_ = context;
    w->software_ = software;
    w->vsync_ = SDL_GL_SetSwapInterval(1) == 0;
    GLint samples = 0;
    glGetIntegerv(GL_SAMPLES, &samples);
    w->samples_ = samples;
    if (samples > 1) glEnable(GL_MULTISAMPLE);
    wait_until_exposed(sdl, std::chrono::seconds(2));
    // Controllers already plugged in arrive as "added" events on the first poll.
    return w;
}

SdlPlatformWindow::~SdlPlatformWindow() {
    for (auto* pad : pads_) SDL_GameControllerClose(pad);
    if (gl_context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(gl_context_));
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
}

bool SdlPlatformWindow::poll(Event& out) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        out = Event{};
        switch (e.type) {
            case SDL_QUIT:
                out.kind = Event::Kind::Quit;
                return true;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    out.kind = Event::Kind::FocusLost;
                    return true;
                }
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    out.kind = Event::Kind::Resized;
                    out.width = e.window.data1;
                    out.height = e.window.data2;
                    return true;
                }
                // The pointer coming in and the focus coming and going arrive from the display server
                // whenever it gets to them; only what spoils the picture is passed on.
                if (!picture_spoilt(e.window.event)) break;
                out.kind = Event::Kind::Spoilt;
                return true;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                if (e.key.repeat) break;
                out.kind = e.type == SDL_KEYDOWN ? Event::Kind::KeyDown : Event::Kind::KeyUp;
                out.code = e.key.keysym.scancode;
                out.shift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
                return true;
            case SDL_MOUSEMOTION:
                out.kind = Event::Kind::PointerMoved;
                out.x = static_cast<float>(e.motion.x);
                out.y = static_cast<float>(e.motion.y);
                out.touch = e.motion.which == SDL_TOUCH_MOUSEID;
                return true;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                out.kind = e.type == SDL_MOUSEBUTTONDOWN ? Event::Kind::PointerDown : Event::Kind::PointerUp;
                out.code = e.button.button;  // SDL's left button is 1, as ours
                out.x = static_cast<float>(e.button.x);
                out.y = static_cast<float>(e.button.y);
                // SDL makes a mouse of each finger too, and marks what it made.
                out.touch = e.button.which == SDL_TOUCH_MOUSEID;
                return true;
            case SDL_MOUSEWHEEL:
                if (e.wheel.which == SDL_TOUCH_MOUSEID || e.wheel.y == 0) break;
                out.kind = Event::Kind::Wheel;
                out.value = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
                return true;
            case SDL_CONTROLLERDEVICEADDED:
                if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
                    pads_.push_back(pad);
                    out.kind = Event::Kind::PadAdded;
                    return true;
                }
                break;
            case SDL_CONTROLLERDEVICEREMOVED: {
                SDL_GameController* gone = SDL_GameControllerFromInstanceID(e.cdevice.which);
                std::erase_if(pads_, [&](SDL_GameController* p) {
                    if (p != gone) return false;
                    SDL_GameControllerClose(p);
                    return true;
                });
                out.kind = Event::Kind::PadRemoved;
                out.value = static_cast<int>(pads_.size());
                return true;
            }
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                out.kind = e.type == SDL_CONTROLLERBUTTONDOWN ? Event::Kind::PadButtonDown
                                                              : Event::Kind::PadButtonUp;
                out.code = e.cbutton.button;
                return true;
            case SDL_CONTROLLERAXISMOTION:
                out.kind = Event::Kind::PadAxis;
                out.code = e.caxis.axis;
                out.value = e.caxis.value;
                return true;
            default:
                break;
        }
    }
    return false;
}

void SdlPlatformWindow::post(const Event& event) {
    SDL_Event e{};
    const Uint32 id = SDL_GetWindowID(window_);
    switch (event.kind) {
        case Event::Kind::KeyDown:
        case Event::Kind::KeyUp: {
            const bool down = event.kind == Event::Kind::KeyDown;
            e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
            e.key.windowID = id;
            e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.scancode = static_cast<SDL_Scancode>(event.code);
            e.key.keysym.sym = SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(event.code));
            e.key.keysym.mod = event.shift ? KMOD_LSHIFT : KMOD_NONE;
            break;
        }
        case Event::Kind::PointerMoved:
            e.type = SDL_MOUSEMOTION;
            e.motion.windowID = id;
            e.motion.which = event.touch ? SDL_TOUCH_MOUSEID : 0;
            e.motion.x = static_cast<int>(event.x);
            e.motion.y = static_cast<int>(event.y);
            break;
        case Event::Kind::PointerDown:
        case Event::Kind::PointerUp: {
            const bool down = event.kind == Event::Kind::PointerDown;
            e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            e.button.windowID = id;
            e.button.which = event.touch ? SDL_TOUCH_MOUSEID : 0;
            e.button.button = static_cast<Uint8>(event.code);
            e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = static_cast<int>(event.x);
            e.button.y = static_cast<int>(event.y);
            break;
        }
        case Event::Kind::Wheel:
            e.type = SDL_MOUSEWHEEL;
            e.wheel.windowID = id;
            e.wheel.y = event.value;
            e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
            break;
        case Event::Kind::FocusLost:
            e.type = SDL_WINDOWEVENT;
            e.window.windowID = id;
            e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
            break;
        case Event::Kind::Quit:
            e.type = SDL_QUIT;
            break;
        default:
            // Sizes, controllers and spoilt pictures come from the platform only.
            return;
    }
    SDL_PushEvent(&e);
}

void SdlPlatformWindow::wait_for_input(std::chrono::steady_clock::time_point until) {
    // Short naps that end early when input arrives, without taking it off the queue.
    while (std::chrono::steady_clock::now() < until) {
        SDL_PumpEvents();
        if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return;
        SDL_Delay(4);
    }
}

PixelSize SdlPlatformWindow::drawable_size() const {
    PixelSize s;
    SDL_GL_GetDrawableSize(window_, &s.width, &s.height);
    return s;
}

PixelSize SdlPlatformWindow::window_size() const {
    PixelSize s;
    SDL_GetWindowSize(window_, &s.width, &s.height);
    return s;
}

std::optional<PixelSize> SdlPlatformWindow::screen_size() const {
    // The bounds of the display the window is on, in the units window sizes are given in.
    const int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
    if (SDL_Rect bounds; SDL_GetDisplayBounds(display, &bounds) == 0 && bounds.w > 0 && bounds.h > 0)
        return PixelSize{bounds.w, bounds.h};
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(display, &mode) != 0) return std::nullopt;
    return PixelSize{mode.w, mode.h};
}

int SdlPlatformWindow::refresh_rate() const {
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(window_);
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
    return mode.refresh_rate;
}

void SdlPlatformWindow::set_size(int width, int height) {
    SDL_SetWindowSize(window_, width, height);
}

void SdlPlatformWindow::set_full_screen(bool full_screen) {
    SDL_SetWindowFullscreen(window_, full_screen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void SdlPlatformWindow::present() {
    SDL_GL_SwapWindow(window_);
}

int SdlPlatformWindow::key_code(const std::string& name) const {
    const SDL_Scancode code = SDL_GetScancodeFromName(name.c_str());
    return code == SDL_SCANCODE_UNKNOWN ? 0 : static_cast<int>(code);
}

std::string SdlPlatformWindow::key_name(int code) const {
    const char* name = SDL_GetScancodeName(static_cast<SDL_Scancode>(code));
    return name ? name : "";
}

}  // namespace limo::render

#include "platform/render/window.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <fmt/format.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/engine/engine.h"
#include "platform/media/application.h"
#include "platform/media/audio.h"
#include "platform/media/display.h"
#include "platform/media/game_events.h"
#include "platform/nav/road_map.h"
#include "platform/physics/physics_world.h"
#include "platform/render/input_mapper.h"
#include "platform/render/scene_snapshot.h"
#include "platform/render/sdl_audio_backend.h"
#include "platform/render/ui_painter.h"
#include "platform/render/ui_snapshot.h"

namespace limo::render {

using Clock = std::chrono::steady_clock;
using engine::Vec3;

// Sits in the engine's audio service and passes sources on to the window's mixer while the window lives;
// silent after it closes, so sources that outlive the window do not reach a closed device.
class Window::AudioLink final : public media::AudioBackend {
  public:
    SdlAudioBackend* target = nullptr;
    Window* window = nullptr;
    void play(media::AudioSource& s) override {
        // The ringtone obeys the game's sound switch.
        if (window && window->options_.hooks.sound_on && clip_kind_for(s.clip) == ClipKind::Ringtone &&
            !window->options_.hooks.sound_on())
            return;
        if (target) target->play(s);
        if (window && window->listener_) window->listener_->source_played(s.clip);
    }
    void pause(media::AudioSource& s) override {
        if (target) target->pause(s);
    }
    void stop(media::AudioSource& s) override {
        if (target) target->stop(s);
    }
};

namespace {

std::optional<SDL_Scancode> scancode_for(media::Key key) {
    switch (key) {
        case media::Key::Escape:
            return SDL_SCANCODE_ESCAPE;
        case media::Key::F5:
            return SDL_SCANCODE_F5;
        case media::Key::W:
            return SDL_SCANCODE_W;
        case media::Key::A:
            return SDL_SCANCODE_A;
        case media::Key::S:
            return SDL_SCANCODE_S;
        case media::Key::D:
            return SDL_SCANCODE_D;
        case media::Key::E:
            return SDL_SCANCODE_E;
        case media::Key::Up:
            return SDL_SCANCODE_UP;
        case media::Key::Down:
            return SDL_SCANCODE_DOWN;
        case media::Key::Left:
            return SDL_SCANCODE_LEFT;
        case media::Key::Right:
            return SDL_SCANCODE_RIGHT;
        case media::Key::Space:
            return SDL_SCANCODE_SPACE;
        case media::Key::Return:
            return SDL_SCANCODE_RETURN;
        case media::Key::P:
            return SDL_SCANCODE_P;
        case media::Key::R:
            return SDL_SCANCODE_R;
        case media::Key::Count:
            break;
    }
    return std::nullopt;
}

bool picture_spoilt(Uint8 window_event) {
    switch (window_event) {
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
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
bool software_renderer() {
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

std::uint64_t scene_signature_of(const CameraPose& pose) {
    std::uint64_t h = 1469598103934665603ull;
    for (float f : {pose.eye.x, pose.eye.y, pose.eye.z, pose.look_at.x, pose.look_at.y, pose.look_at.z}) {
        std::uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        h = (h ^ bits) * 1099511628211ull;
    }
    return h;
}

}  // namespace

std::array<std::uint8_t, 3> Window::Pixels::at(int x, int y) const {
    std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

std::unique_ptr<Window> Window::open(engine::Engine& engine, const WindowOptions& options,
                                     std::string& error) {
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
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
        error = "cannot open the display (" + tried + "): " + SDL_GetError();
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
    const bool scaled_when_software = options.resolution_scale < 1;  // 0, the default, scales it there
    auto fits_software = [&](Attempt a) { return a.samples <= 1 && (a.depth == 0 || !scaled_when_software); };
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
        software = software || (context && software_renderer());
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
    std::unique_ptr<Window> w(new Window(engine, options));
    w->window_ = sdl;
    w->gl_context_ = context;
    w->vsync_ = SDL_GL_SetSwapInterval(1) == 0;
    w->look_.resolution_scale =
        options.resolution_scale > 0 ? options.resolution_scale : (software ? 0.4f : 1.0f);
    GLint samples = 0;
    glGetIntegerv(GL_SAMPLES, &samples);
    w->samples_ = samples;
    if (samples > 1) glEnable(GL_MULTISAMPLE);
    engine::Engine* logged = &engine;
    w->scene_renderer_ = std::make_unique<GlSceneRenderer>(
        options.asset_dir, [logged](std::string_view line) { logged->log().write(line); });
    w->painter_ = std::make_unique<UiPainter>();
    w->input_ = std::make_unique<InputMapper>(engine);

    auto& display = engine.service<media::Display>();
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0) display.set_screen({mode.w, mode.h});
    display.set_window_size({options.width, options.height});
    Window* self = w.get();
    display.on_change(
        [self](media::Resolution size, bool full) { self->apply_display(size.width, size.height, full); });

    // The link is there even without sound, so what the game plays can still be listened to.
    auto link = std::make_unique<AudioLink>();
    link->window = w.get();
    if (options.sound) {
        auto backend = std::make_unique<SdlAudioBackend>();
        if (backend->ok()) {
            link->target = backend.get();
            if (options.hooks.sound_on) backend->set_sound_switch(options.hooks.sound_on);
            w->audio_ = std::move(backend);
        }
    }
    w->audio_link_ = link.get();
    engine.service<media::Audio>().set_backend(std::move(link));
    // The added sounds follow what the game says happened.
    w->events_subscription_ =
        engine.service<media::GameEvents>().subscribe([self](media::GameEvent e) { self->cues_.hear(e); });
    w->settings_ = PlayerSettings::load(engine.prefs(), &engine.log());
    w->apply_settings(true);
    wait_until_exposed(sdl, std::chrono::seconds(2));
    // Controllers already plugged in arrive as "added" events on the first step.
    return w;
}

Window::Window(engine::Engine& engine, const WindowOptions& options)
    : engine_(engine), options_(options), last_step_(Clock::now()), step_started_(Clock::now()) {
    // The camera stays on the near side of walls: a ray from what it follows back to the camera stops at
    // the first solid collider that is not the followed object's own.
    camera_.set_obstacles([this](Vec3 from, Vec3 to) {
        auto* world = engine_.find_service<physics::PhysicsWorld>();
        Vec3 along = to - from;
        float length = along.length();
        if (!world || length < 1e-3f) return 1.0f;
        physics::RaycastOptions ray;
        ray.ignore = followed_;
        auto hit = world->raycast(from, along / length, length, ray);
        return hit ? hit->distance / length : 1.0f;
    });
}

Window::~Window() {
    engine_.service<media::Display>().on_change({});
    engine_.service<media::GameEvents>().unsubscribe(events_subscription_);
    if (audio_link_) audio_link_->target = nullptr, audio_link_->window = nullptr;
    audio_.reset();
    for (auto* pad : pads_) SDL_GameControllerClose(pad);
    input_.reset();
    painter_.reset();
    scene_renderer_.reset();
    if (gl_context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(gl_context_));
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
}

void Window::apply_display(int width, int height, bool full_screen) {
    SDL_SetWindowFullscreen(window_, full_screen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if (!full_screen) SDL_SetWindowSize(window_, width, height);
    redraw_ = true;
}

void Window::set_size(int width, int height) {
    SDL_SetWindowSize(window_, width, height);
    engine_.service<media::Display>().set_window_size({width, height});
    redraw_ = true;
}

ScreenLayout Window::layout() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return ScreenLayout::fit(w, h);
}

const std::vector<UiPainter::PaintedText>& Window::painted_texts() const {
    return painter_->painted_texts();
}

void Window::send_click(float reference_x, float reference_y) {
    Point p = to_window(engine_, layout(), {reference_x, reference_y});
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = SDL_GetWindowID(window_);
    e.motion.x = static_cast<int>(p.x);
    e.motion.y = static_cast<int>(p.y);
    SDL_PushEvent(&e);
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event b{};
        b.type = type;
        b.button.windowID = SDL_GetWindowID(window_);
        b.button.button = SDL_BUTTON_LEFT;
        b.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        b.button.clicks = 1;
        b.button.x = static_cast<int>(p.x);
        b.button.y = static_cast<int>(p.y);
        SDL_PushEvent(&b);
    }
}

void Window::send_key(media::Key key, bool down) {
    auto code = scancode_for(key);
    if (!code) return;
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = SDL_GetWindowID(window_);
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = *code;
    e.key.keysym.sym = SDL_GetKeyFromScancode(*code);
    SDL_PushEvent(&e);
}

void Window::send_focus_lost() {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(window_);
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&e);
}

void Window::handle_events() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                closed_ = true;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    input_->release_all();
                    if (!options_.pause_scene.empty() &&
                        engine_.scenes().active_name() == options_.pause_scene)
                        press_pause();
                } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    engine_.service<media::Display>().set_window_size({e.window.data1, e.window.data2});
                }
                // Only what spoils or resizes the picture asks for a new one. The pointer coming in and the
                // focus coming and going arrive from the display server whenever it gets to them; what they
                // change on screen (a highlight, the pause panel) shows in the UI's signature anyway.
                redraw_ = redraw_ || picture_spoilt(e.window.event);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                if (e.key.repeat) break;
                // The options take every key while they are up; the game hears none of them.
                if (options_overlay_.is_open()) {
                    if (e.type == SDL_KEYDOWN) options_key(e.key.keysym.scancode);
                    break;
                }
                if (e.type == SDL_KEYDOWN && e.key.keysym.scancode == SDL_SCANCODE_F2) {
                    open_options();
                    break;
                }
                input_->keyboard(e.key.keysym.scancode, e.type == SDL_KEYDOWN);
                if (e.type == SDL_KEYDOWN)
                    key_went_down(e.key.keysym.scancode, (e.key.keysym.mod & KMOD_SHIFT) != 0);
                break;
            case SDL_MOUSEMOTION:
                pointer_ = to_reference(engine_, layout(),
                                        {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT) pressed_ = true;
                touch_hidden_ = false;
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT) {
                    pressed_ = false;
                    deliver_click(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                }
                break;
            case SDL_CONTROLLERDEVICEADDED:
                if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
                    pads_.push_back(pad);
                    input_->pad_connected(true);
                }
                break;
            case SDL_CONTROLLERDEVICEREMOVED: {
                SDL_GameController* gone = SDL_GameControllerFromInstanceID(e.cdevice.which);
                std::erase_if(pads_, [&](SDL_GameController* p) {
                    if (p != gone) return false;
                    SDL_GameControllerClose(p);
                    return true;
                });
                if (pads_.empty()) input_->pad_connected(false);
                break;
            }
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                if (input_->pad_button(e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN) ==
                    InputMapper::Action::Pause)
                    pause_or_resume();
                else if (e.type == SDL_CONTROLLERBUTTONDOWN)
                    pad_went_down(e.cbutton.button);
                break;
            case SDL_CONTROLLERAXISMOTION:
                input_->pad_axis(e.caxis.axis, e.caxis.value);
                if (std::abs(e.caxis.value) > 16000) touch_hidden_ = true;
                break;
            default:
                break;
        }
    }
}

void Window::deliver_click(float window_x, float window_y) {
    last_click_ = {};
    Point r = to_reference(engine_, layout(), {window_x, window_y});
    pointer_ = r;
    auto& ui_system = engine_.service<ui::UiSystem>();
    // Ads lie over the game's UI: a banner takes the click; a full-screen ad also gets it through the UI's
    // click filter (its close button, or a click on the ad).
    if (auto address = ad_address_at(engine_, r.x, r.y)) {
        engine_.service<media::Application>().open_url(*address);
        last_click_ = {ui::UiSystem::Hit::Blocked, nullptr, true};
        if (!ad_covers_screen(engine_)) return;
    }
    last_click_ = ui_system.click(r.x, r.y);
    redraw_ = true;
}

void Window::press_pause() {
    press_command(options_.pause_command);
}

ui::Button* Window::reachable_command(const std::string& command) const {
    if (command.empty()) return nullptr;
    auto& ui_system = engine_.service<ui::UiSystem>();
    auto* button = ui_system.find_button(command);
    if (!button || !button->interactable) return nullptr;
    auto* rect = button->object().get_component<ui::RectTransform>();
    if (!rect) return nullptr;
    // Under a panel (already paused, a call on screen) the player could not reach it either.
    if (ui_system.hit_test(rect->rect.centre_x(), rect->rect.centre_y()).target != &button->object())
        return nullptr;
    return button;
}

bool Window::press_command(const std::string& command) {
    auto* button = reachable_command(command);
    if (!button) return false;
    const ui::Rect& r = button->object().get_component<ui::RectTransform>()->rect;
    return engine_.service<ui::UiSystem>().click(r.centre_x(), r.centre_y()).acted;
}

void Window::pause_or_resume() {
    // A full-screen ad has the keys to itself.
    if (ad_covers_screen(engine_)) return;
    if (!press_command(options_.pause_command)) press_command(options_.resume_command);
    navigator_.clear();
}

void Window::key_went_down(int scancode, bool shift) {
    if (scancode == SDL_SCANCODE_ESCAPE || scancode == SDL_SCANCODE_P || scancode == pause_key_) {
        pause_or_resume();
        return;
    }
    switch (scancode) {
        case SDL_SCANCODE_TAB:
            navigator_.tab(engine_, shift);
            return;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            navigator_.press(engine_);
            return;
        case SDL_SCANCODE_UP:
        case SDL_SCANCODE_DOWN:
        case SDL_SCANCODE_LEFT:
        case SDL_SCANCODE_RIGHT:
            if (navigator_.arrows_navigate(engine_)) {
                navigate(scancode == SDL_SCANCODE_UP     ? UiNavigator::Direction::Up
                         : scancode == SDL_SCANCODE_DOWN ? UiNavigator::Direction::Down
                         : scancode == SDL_SCANCODE_LEFT ? UiNavigator::Direction::Left
                                                         : UiNavigator::Direction::Right);
                return;
            }
            break;
        default:
            break;
    }
    // Driving from the keyboard: the on-screen buttons step aside until the next click.
    if (input_->drives(scancode)) touch_hidden_ = true;
}

void Window::pad_went_down(int button) {
    touch_hidden_ = true;
    if (button == SDL_CONTROLLER_BUTTON_BACK && !options_overlay_.is_open()) return open_options();
    if (options_overlay_.is_open()) {
        // The D-pad walks the options, A changes, B (or back) closes.
        switch (button) {
            case SDL_CONTROLLER_BUTTON_DPAD_UP:
                return options_key(SDL_SCANCODE_UP);
            case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
                return options_key(SDL_SCANCODE_DOWN);
            case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
                return options_key(SDL_SCANCODE_LEFT);
            case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
                return options_key(SDL_SCANCODE_RIGHT);
            case SDL_CONTROLLER_BUTTON_A:
                return options_key(SDL_SCANCODE_RETURN);
            case SDL_CONTROLLER_BUTTON_B:
            case SDL_CONTROLLER_BUTTON_BACK:
                return options_key(SDL_SCANCODE_ESCAPE);
            default:
                return;
        }
    }
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            navigator_.press(engine_);
            break;
        case SDL_CONTROLLER_BUTTON_B:
            // The back button leaves the pause panel as it came.
            if (!press_command(options_.resume_command)) break;
            navigator_.clear();
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            if (!navigator_.arrows_navigate(engine_)) break;
            navigate(button == SDL_CONTROLLER_BUTTON_DPAD_UP     ? UiNavigator::Direction::Up
                     : button == SDL_CONTROLLER_BUTTON_DPAD_DOWN ? UiNavigator::Direction::Down
                     : button == SDL_CONTROLLER_BUTTON_DPAD_LEFT ? UiNavigator::Direction::Left
                                                                 : UiNavigator::Direction::Right);
            break;
        default:
            break;
    }
}

void Window::navigate(UiNavigator::Direction direction) {
    navigator_.move(engine_, direction);
    redraw_ = true;
}

void Window::send_scancode(int scancode, bool down, bool shift) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = SDL_GetWindowID(window_);
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = static_cast<SDL_Scancode>(scancode);
    e.key.keysym.sym = SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(scancode));
    e.key.keysym.mod = shift ? KMOD_LSHIFT : KMOD_NONE;
    SDL_PushEvent(&e);
}

bool Window::step(double seconds) {
    step_started_ = Clock::now();
    handle_events();
    if (closed_) return false;
    auto now = Clock::now();
    double real = std::chrono::duration<double>(now - last_step_).count();
    last_step_ = now;
    double dt = seconds >= 0 ? seconds : std::min(real, 0.1);
    last_dt_ = static_cast<float>(dt);
    engine_.frame(dt);
    if (engine_.service<media::Application>().quit_requested()) closed_ = true;
    draw();
    return !closed_;
}

SceneSnapshot Window::scene_now(bool advance) {
    SnapshotMemory peek = memory_;
    return take_scene_snapshot(engine_, advance ? &memory_ : &peek);
}

void Window::draw() {
    SceneSnapshot scene = scene_now(true);
    followed_ = scene.target ? scene.target->object : nullptr;
    const void* active = engine_.scenes().active();
    if (active != last_scene_) {
        camera_.reset();
        last_scene_ = active;
        redraw_ = true;
    }
    camera_.update(scene.target ? &*scene.target : nullptr, last_dt_);
    UiSnapshot ui = take_ui_snapshot(engine_, ui_pointer());
    update_sounds(scene);

    // A picture that has not changed is not drawn again: an idle menu, still backdrop and all, costs next
    // to nothing.
    std::uint64_t signature =
        ui.signature() ^ (scene.signature() * 0x9e3779b97f4a7c15ull) ^ scene_signature_of(camera_.pose());
    drew_last_ = redraw_ || signature != last_signature_;
    if (!drew_last_) return;
    last_signature_ = signature;
    redraw_ = false;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    scene_renderer_->draw(scene, shaken(camera_.pose()), w, h, look_);
    paint_ui(ui, scene, w, h);
    SDL_GL_SwapWindow(window_);
    ++frames_drawn_;
}

// Passes the added sounds on to the mixer and to whoever listens (tests).
class Window::EffectsTee final : public EffectsOut {
  public:
    EffectsOut* a = nullptr;
    EffectsOut* b = nullptr;
    void cue(Cue c) override {
        for (auto* o : {a, b})
            if (o) o->cue(c);
    }
    void engine(bool running, float speed, float throttle) override {
        for (auto* o : {a, b})
            if (o) o->engine(running, speed, throttle);
    }
    void squeal(float amount) override {
        for (auto* o : {a, b})
            if (o) o->squeal(amount);
    }
};

const ui::Image* Window::gauge() const {
    for (engine::GameObject* o : engine_.service<ui::UiSystem>().draw_order())
        if (auto* img = o->get_component<ui::Image>();
            img && img->enabled() && img->kind == ui::ImageKind::Gauge)
            return img;
    return nullptr;
}

void Window::update_sounds(const SceneSnapshot& scene) {
    if (engine_.scenes().active() != cue_scene_) {
        cues_.reset();
        cue_scene_ = engine_.scenes().active();
    }
    CueInput in;
    if (scene.target) {
        in.driving = scene.target->driven;
        in.speed = scene.target->speed;
        const Vec3 ahead = scene.target->rotation.forward();
        in.heading = std::atan2(ahead.x, ahead.z);
    }
    auto& keys = engine_.service<media::Keyboard>();
    in.throttle = keys.held(media::Key::W) || keys.held(media::Key::Up) ? 1.0f : 0.0f;
    // Paused (time stands still) or under a full-screen ad, the engine is quiet.
    in.quiet = engine_.time().time_scale <= 0 || ad_covers_screen(engine_);
    failure_.reset();
    if (options_.hooks.failure) failure_ = options_.hooks.failure(engine_);
    EffectsTee out;
    out.a = audio_.get();
    out.b = listener_;
    const double crashes_before = cues_.since_crash();
    cues_.update(in, last_dt_, out);
    if (cues_.since_crash() < crashes_before) shake_left_ = kShakeSeconds;
    shake_left_ = std::max(0.0f, shake_left_ - last_dt_);
    if (audio_) audio_->update();
}

CameraPose Window::shaken(CameraPose pose) const {
    if (shake_left_ <= 0) return pose;
    // A short, fading wobble of the eye around where the camera would be.
    const float strength = 0.35f * shake_left_ / kShakeSeconds;
    const float t = shake_left_ * 60;
    pose.eye = pose.eye + Vec3{std::sin(t * 1.7f) * strength, std::sin(t * 2.3f) * strength * 0.6f, 0};
    return pose;
}

HudState Window::hud_state(const SceneSnapshot& scene) {
    HudState hud;
    hud.paused = !ad_covers_screen(engine_) && reachable_command(options_.resume_command);
    // The speedometer, while the player drives and no panel lies over its place.
    const bool covered =
        engine_.service<ui::UiSystem>().hit_test(kSpeedometer.centre_x(), kSpeedometer.centre_y()).hit ==
        ui::UiSystem::Hit::Blocked;
    if (scene.target && scene.target->driven && !covered) hud.speed = scene.target->speed;
    // The way to the live objective, unless a panel lies over the middle of the screen.
    const bool dialog = engine_.service<ui::UiSystem>().hit_test(640, 360).hit == ui::UiSystem::Hit::Blocked;
    if (scene.target && !covered && !dialog && (settings_.guidance_arrow || settings_.minimap))
        if (auto objective = nav::current_objective(engine_)) {
            const nav::Route route = nav::route_to_objective(engine_);
            const Vec3 ahead = scene.target->rotation.forward();
            const Vec3 at = scene.target->position;
            const float straight = std::hypot(objective->position.x - at.x, objective->position.z - at.z);
            Guidance g = guide_along(at, std::atan2(ahead.x, ahead.z), route.points,
                                     route.found() ? route.length : straight, objective->position);
            if (auto* roads = nav::RoadMap::find(engine_))
                for (std::size_t e = 0; e < roads->network.edge_count(); ++e) {
                    auto [a, b] = roads->network.edge_nodes(e);
                    g.roads.emplace_back(roads->network.node(a), roads->network.node(b));
                }
            g.arrow = settings_.guidance_arrow;
            g.minimap = settings_.minimap;
            hud.guidance = std::move(g);
        }
    if (const ui::Image* g = gauge()) {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window_, &w, &h);
        const auto* rect = g->object().get_component<ui::RectTransform>();
        if (rect) hud.gauge = ScreenLayout::fit(w, h).to_window(rect->rect, ui_anchors(g->object()));
        hud.gauge_label = options_.hooks.gauge_label;
    }
    if (failure_) {
        hud.failure_line = failure_->line;
        hud.failure_where = failure_->where;
    }
    return hud;
}

void Window::paint_ui(const UiSnapshot& ui, const SceneSnapshot& scene, int width, int height) {
    const ScreenLayout layout = ScreenLayout::fit(width, height);
    last_hud_ = hud_state(scene);
    painter_->paint(ui, layout, last_dt_, [&](ImDrawList& list, ImFont& font) {
        paint_hud(list, font, layout, last_hud_);
        options_overlay_.paint(list, font, layout, settings_);
    });
}

void Window::apply_settings(bool at_open) {
    if (audio_)
        audio_->set_volumes(settings_.master_volume, settings_.music_volume, settings_.effects_volume);
    show_touch_controls_ = settings_.touch_controls;
    // Each bound key drives as the game's own key for that action does.
    static constexpr media::Key kActs[] = {media::Key::W, media::Key::S, media::Key::A, media::Key::D,
                                           media::Key::E, media::Key::P, media::Key::R};
    input_->clear_bindings();
    pause_key_ = 0;
    const auto defaults = PlayerSettings::default_keys();
    for (std::size_t i = 0; i < kBindingCount; ++i) {
        SDL_Scancode code = SDL_GetScancodeFromName(settings_.keys[i].c_str());
        if (code == SDL_SCANCODE_UNKNOWN) {
            engine_.log().write(fmt::format("Setting {}{} names no key (\"{}\"); using its default",
                                            settings_key::kKeyPrefix, binding_name(static_cast<Binding>(i)),
                                            settings_.keys[i]));
            settings_.keys[i] = defaults[i];
            code = SDL_GetScancodeFromName(defaults[i].c_str());
        }
        if (static_cast<Binding>(i) == Binding::Pause)
            pause_key_ = code;
        else
            input_->bind(code, kActs[i]);
    }
    auto& prefs = engine_.prefs();
    auto& display = engine_.service<media::Display>();
    // At opening, only what the player has chosen before changes the window.
    if (!at_open || prefs.has_key(settings_key::kFullScreen) || prefs.has_key(settings_key::kWindowWidth))
        if (settings_.full_screen != display.full_screen() ||
            (!settings_.full_screen && (display.size().width != settings_.window_width ||
                                        display.size().height != settings_.window_height)))
            display.set_resolution(settings_.window_width, settings_.window_height, settings_.full_screen);
    redraw_ = true;
}

void Window::reload_settings() {
    settings_ = PlayerSettings::load(engine_.prefs(), &engine_.log());
    apply_settings(false);
}

void Window::open_options() {
    input_->release_all();
    // A level stands still while the player is in the options.
    press_command(options_.pause_command);
    options_overlay_.open();
    redraw_ = true;
}

void Window::options_key(int scancode) {
    const char* name = SDL_GetScancodeName(static_cast<SDL_Scancode>(scancode));
    if (options_overlay_.key(scancode, name ? name : "", settings_)) {
        if (!settings_.save(engine_.prefs()))
            engine_.log().write("Settings could not be stored (" + engine_.prefs().last_error() +
                                "); kept for this session");
        apply_settings(false);
    }
    redraw_ = true;
}

UiPointer Window::ui_pointer() const {
    UiPointer p;
    p.at = pointer_;
    p.pressed = pressed_;
    p.focused = navigator_.focused(engine_);
    p.hide_touch_controls = touch_hidden_ || !show_touch_controls_;
    p.clock = std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
    return p;
}

void Window::wait_for_input(std::chrono::steady_clock::time_point until) {
    // Short naps that end early when input arrives, without taking it off the queue.
    while (Clock::now() < until) {
        SDL_PumpEvents();
        if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return;
        SDL_Delay(4);
    }
}

bool Window::step_paced() {
    bool open = step();
    // Vsync already waited in the swap; else cap the rate, and an idle menu waits for input or its tick.
    int rate = drew_last_ ? options_.frame_cap : options_.idle_rate;
    auto due = step_started_ + std::chrono::microseconds(1000000 / std::max(rate, 1));
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(due - Clock::now()).count();
    if (left > 0) {
        if (drew_last_)
            std::this_thread::sleep_until(due);
        else
            wait_for_input(due);
    }
    return open;
}

void Window::run() {
    while (step_paced()) {
    }
}

Window::Pixels Window::read_pixels() {
    return read_pixels(scene_now(false));
}

Window::Pixels Window::read_pixels(const SceneSnapshot& scene) {
    UiSnapshot ui = take_ui_snapshot(engine_, ui_pointer());
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    scene_renderer_->draw(scene, camera_.pose(), w, h, look_);
    paint_ui(ui, scene, w, h);
    glFinish();
    Pixels out;
    out.width = w;
    out.height = h;
    std::vector<std::uint8_t> bottom_up(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, bottom_up.data());
    out.rgb.resize(bottom_up.size());
    const std::size_t row = static_cast<std::size_t>(w) * 3;
    for (int y = 0; y < h; ++y)
        std::copy_n(bottom_up.begin() + static_cast<std::ptrdiff_t>((h - 1 - y) * row), row,
                    out.rgb.begin() + static_cast<std::ptrdiff_t>(y * row));
    SDL_GL_SwapWindow(window_);
    return out;
}

bool Window::save_screenshot(const std::filesystem::path& file, std::string& error) {
    Pixels p = read_pixels();
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (!stbi_write_png(file.string().c_str(), p.width, p.height, 3, p.rgb.data(), p.width * 3)) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

}  // namespace limo::render

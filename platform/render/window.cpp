#include "platform/render/window.h"

#include <fmt/format.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/adnet/ad_screen.h"
#include "platform/engine/engine.h"
#include "platform/media/application.h"
#include "platform/media/audio.h"
#include "platform/media/display.h"
#include "platform/media/game_events.h"
#include "platform/nav/road_map.h"
#include "platform/physics/physics_world.h"
#include "platform/render/frame_renderer.h"
#include "platform/render/input_mapper.h"
#include "platform/render/key_codes.h"
#include "platform/render/scene_snapshot.h"
#if defined(__EMSCRIPTEN__)
#include "platform/render/web_platform_window.h"
#else
#include "platform/render/sdl_platform_window.h"
#endif
#include "platform/render/ui_painter.h"
#include "platform/render/ui_snapshot.h"
#include "platform/render/window_sounds.h"

namespace limo::render {

using Clock = std::chrono::steady_clock;
using engine::Vec3;

namespace {

using Event = PlatformWindow::Event;

// A window point on the options overlay's reference screen (the overlay keeps to the window's middle).
Point overlay_point(const ScreenLayout& layout, Point window) {
    return layout.to_reference(window, {Anchor::Middle, Anchor::Middle});
}

// Where the automatic view scale starts on a software renderer: a sixth of the window's pixels to shade,
// which such a renderer on two cores draws at the display's rate.
constexpr float kSoftwareStartScale = 0.4f;

// The sun's map on a software renderer in a browser, texels a side (the desktop keeps the renderer's own).
// There the browser composites the page on the same processors, and the small view a software renderer
// draws shows no more of the sun's map than this.
constexpr int kBrowserSoftwareSunMap = 512;

// The key code of the engine's keys (tests and scripts send them).
std::optional<int> code_for(media::Key key) {
    switch (key) {
        case media::Key::Escape:
            return keys::kEscape;
        case media::Key::F5:
            return keys::kF5;
        case media::Key::W:
            return keys::kW;
        case media::Key::A:
            return keys::kA;
        case media::Key::S:
            return keys::kS;
        case media::Key::D:
            return keys::kD;
        case media::Key::E:
            return keys::kE;
        case media::Key::Up:
            return keys::kUp;
        case media::Key::Down:
            return keys::kDown;
        case media::Key::Left:
            return keys::kLeft;
        case media::Key::Right:
            return keys::kRight;
        case media::Key::Space:
            return keys::kSpace;
        case media::Key::Return:
            return keys::kReturn;
        case media::Key::P:
            return keys::kP;
        case media::Key::R:
            return keys::kR;
        case media::Key::Count:
            break;
    }
    return std::nullopt;
}

// Folds the raw bits of the eye and the look-at point into one number, in a fixed order, so
// swapping two coordinates gives another result. Bits are compared, not values: 0.0 and -0.0 count
// as different, which costs no more than one extra redraw.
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

std::unique_ptr<Window> Window::open(engine::Engine& engine, const WindowOptions& options,
                                     std::string& error) {
#if defined(__EMSCRIPTEN__)
    // The page's canvas; it takes the page's size, whatever size the options ask for.
    WebPlatformWindow::Options platform_options;
    platform_options.multisample = options.multisample;
    platform_options.smaller_view_when_software = options.resolution_scale < 1;  // 0, the default, scales
    auto platform = WebPlatformWindow::open(platform_options, error);
#else
    SdlPlatformWindow::Options platform_options;
    platform_options.title = options.title;
    platform_options.icon_png = options.icon_png;
    platform_options.width = options.width;
    platform_options.height = options.height;
    platform_options.multisample = options.multisample;
    platform_options.smaller_view_when_software = options.resolution_scale < 1;  // 0, the default, scales
    auto platform = SdlPlatformWindow::open(platform_options, error);
#endif
    if (!platform) return nullptr;
    return open(engine, options, std::move(platform));
}

std::unique_ptr<Window> Window::open(engine::Engine& engine, const WindowOptions& options,
                                     std::unique_ptr<PlatformWindow> platform) {
    std::unique_ptr<Window> w(new Window(engine, options));
    w->platform_ = std::move(platform);
    engine::Engine* logged = &engine;
#if defined(__EMSCRIPTEN__)
    const int sun_map = w->platform_->software_renderer() ? kBrowserSoftwareSunMap : 0;
#else
    const int sun_map = 0;
#endif
    w->frame_ = std::make_unique<FrameRenderer>(
        options.asset_dir, [logged](std::string_view line) { logged->log().write(line); }, sun_map);
    // Automatic, the view starts small on a software renderer and grows while frames leave room. The
    // budget is the display's refresh where present() waits for it, else the frame cap the window keeps.
    // Where it waits, a frame that fits takes the whole refresh, so the scale goes down when frames miss
    // the display but does not rise above where it started.
    ViewScaler::Tuning tuning;
    tuning.start = options.resolution_scale > 0        ? options.resolution_scale
                   : w->platform_->software_renderer() ? kSoftwareStartScale
                                                       : 1.0f;
    const int refresh = w->platform_->vsync() ? w->platform_->refresh_rate() : 0;
    tuning.budget_seconds = 1.0f / static_cast<float>(refresh > 0 ? refresh : std::max(options.frame_cap, 1));
    w->view_scaler_ = ViewScaler(tuning);
    if (options.resolution_scale > 0) w->view_scaler_.set_fixed(options.resolution_scale);
    w->frame_->look().resolution_scale = w->view_scaler_.scale();
    w->input_ = std::make_unique<InputMapper>(engine);

    auto& display = engine.service<media::Display>();
    if (auto screen = w->platform_->screen_size()) display.set_screen({screen->width, screen->height});
    display.set_window_size({options.width, options.height});
    Window* self = w.get();
    display.on_change(
        [self](media::Resolution size, bool full) { self->apply_display(size.width, size.height, full); });

    w->sounds_ = std::make_unique<WindowSounds>(engine, options.sound, options.hooks.sound_on);
    w->settings_ = PlayerSettings::load(engine.prefs(), &engine.log());
    w->apply_settings(true);
    return w;
}

Window::Window(engine::Engine& engine, const WindowOptions& options)
    : engine_(engine), options_(options), last_step_(Clock::now()), step_started_(Clock::now()) {
    // The camera stays on the near side of walls: a ray from what it follows back to the camera stops at
    // the first solid collider that is not the followed object's own.
    camera_.set_obstacles([this](Vec3 from, Vec3 to) {
        // Returns how much of the way from the followed object to the camera is free: a wall 3
        // units along a 10-unit path gives 0.3, a clear path 1. Very short paths return 1 at once,
        // which avoids dividing by a length near zero. followed_ is read when the ray is cast, so
        // draw() sets it before updating the camera.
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
    sounds_.reset();
    input_.reset();
    // What holds GL objects goes while the context still exists.
    frame_.reset();
    platform_.reset();
}

void Window::apply_display(int width, int height, bool full_screen) {
    platform_->set_full_screen(full_screen);
    if (!full_screen) platform_->set_size(width, height);
    redraw_ = true;
}

void Window::set_size(int width, int height) {
    platform_->set_size(width, height);
    engine_.service<media::Display>().set_window_size({width, height});
    redraw_ = true;
}

ScreenLayout Window::layout() const {
    const PixelSize size = platform_->window_size();
    return ScreenLayout::fit(size.width, size.height);
}

const std::vector<UiPainter::PaintedText>& Window::painted_texts() const {
    return frame_->painted_texts();
}

void Window::listen_to_sounds(EffectsOut* listener) {
    sounds_->listen(listener);
}

int Window::controllers() const {
    return platform_->controllers();
}

int Window::samples() const {
    return platform_->samples();
}

void Window::send_click(float reference_x, float reference_y) {
    const Point p = to_window(engine_, layout(), {reference_x, reference_y});
    for (Event::Kind kind : {Event::Kind::PointerMoved, Event::Kind::PointerDown, Event::Kind::PointerUp}) {
        Event e;
        e.kind = kind;
        e.code = PlatformWindow::kPrimaryButton;
        e.x = p.x;
        e.y = p.y;
        platform_->post(e);
    }
}

void Window::send_key(media::Key key, bool down) {
    if (auto code = code_for(key)) send_scancode(*code, down);
}

void Window::send_pointer(float window_x, float window_y) {
    Event e;
    e.kind = Event::Kind::PointerMoved;
    e.x = window_x;
    e.y = window_y;
    platform_->post(e);
}

void Window::send_press(float window_x, float window_y, bool touch) {
    for (Event::Kind kind : {Event::Kind::PointerMoved, Event::Kind::PointerDown, Event::Kind::PointerUp}) {
        Event e;
        e.kind = kind;
        e.code = PlatformWindow::kPrimaryButton;
        e.x = window_x;
        e.y = window_y;
        e.touch = touch;
        platform_->post(e);
    }
}

void Window::send_wheel(int notches) {
    Event e;
    e.kind = Event::Kind::Wheel;
    e.value = notches;
    platform_->post(e);
}

void Window::send_focus_lost() {
    Event e;
    e.kind = Event::Kind::FocusLost;
    platform_->post(e);
}

void Window::send_scancode(int scancode, bool down, bool shift) {
    Event e;
    e.kind = down ? Event::Kind::KeyDown : Event::Kind::KeyUp;
    e.code = scancode;
    e.shift = shift;
    platform_->post(e);
}

void Window::handle_events() {
    Event e;
    while (platform_->poll(e)) {
        switch (e.kind) {
            case Event::Kind::Quit:
                closed_ = true;
                break;
            case Event::Kind::FocusLost:
                input_->release_all();
                release_presses();
                if (!options_.pause_scene.empty() && engine_.scenes().active_name() == options_.pause_scene)
                    press_pause();
                break;
            case Event::Kind::Resized:
                engine_.service<media::Display>().set_window_size({e.width, e.height});
                redraw_ = true;
                break;
            case Event::Kind::Spoilt:
                redraw_ = true;
                break;
            case Event::Kind::KeyDown:
            case Event::Kind::KeyUp: {
                const bool down = e.kind == Event::Kind::KeyDown;
                // The options take every key while they are up; the game hears none of them.
                if (options_overlay_.is_open()) {
                    if (down) options_key(e.code);
                    break;
                }
                if (down && e.code == keys::kF2) {
                    open_options();
                    break;
                }
                // A full-screen ad has the keys to itself: one that closes it is its own, and the game
                // hears no other as a command (the back key that skips a video does not pause after).
                const bool ad_up = down && ad_covers_screen(engine_);
                if (ad_up &&
                    (e.code == keys::kEscape || e.code == keys::kReturn || e.code == keys::kKeypadEnter) &&
                    close_ad_by_key())
                    break;
                input_->keyboard(e.code, down);
                if (down && !ad_up) key_went_down(e.code, e.shift);
                break;
            }
            case Event::Kind::PointerMoved:
                pointer_ = to_reference(engine_, layout(), {e.x, e.y});
                pointer_window_ = Point{e.x, e.y};
                if (options_overlay_.is_open()) options_pointer(e);
                if (presses_.count(kMousePress)) follow_press(kMousePress, e.x, e.y);
                break;
            case Event::Kind::PointerDown:
                // A finger shows the on-screen driving buttons; a mouse click does not bring them back
                // unless the player switched them on.
                last_input_ = e.touch ? PlayInput::Touch : PlayInput::Mouse;
                redraw_ = true;
                if (options_overlay_.is_open()) break;
                if (e.code == PlatformWindow::kPrimaryButton) {
                    pressed_ = true;
                    // The mouse holds a driving button it is pressed on, where the buttons show.
                    presses_[kMousePress].on_controls = held_button_at(e.x, e.y).has_value();
                    follow_press(kMousePress, e.x, e.y);
                }
                break;
            case Event::Kind::PointerUp:
                if (e.code != PlatformWindow::kPrimaryButton) break;
                pressed_ = false;
                end_press(kMousePress);
                // The options lie over everything: a click there is theirs.
                if (options_overlay_.is_open())
                    options_pointer(e);
                else
                    deliver_click(e.x, e.y);
                break;
            case Event::Kind::Wheel:
                if (options_overlay_.is_open()) options_pointer(e);
                break;
            case Event::Kind::FingerDown:
            case Event::Kind::FingerMoved:
            case Event::Kind::FingerUp:
                finger(e);
                break;
            case Event::Kind::PadAdded:
                input_->pad_connected(true);
                break;
            case Event::Kind::PadRemoved:
                if (e.value == 0) input_->pad_connected(false);
                break;
            case Event::Kind::PadButtonDown:
            case Event::Kind::PadButtonUp: {
                const bool down = e.kind == Event::Kind::PadButtonDown;
                const bool ad_up = down && ad_covers_screen(engine_);
                if (ad_up && (e.code == pad::kA || e.code == pad::kB) && close_ad_by_key()) break;
                if (input_->pad_button(e.code, down) == InputMapper::Action::Pause) {
                    if (!ad_up) pause_or_resume();
                } else if (down && !ad_up) {
                    pad_went_down(e.code);
                }
                break;
            }
            case Event::Kind::PadAxis:
                input_->pad_axis(e.code, e.value);
                if (std::abs(e.value) > 16000) last_input_ = PlayInput::Keys;
                break;
        }
    }
}

// Maps the point to reference coordinates, offers it to the ads and then to the UI, and leaves the
// outcome in last_click_.
void Window::deliver_click(float window_x, float window_y) {
    last_click_ = {};
    Point r = to_reference(engine_, layout(), {window_x, window_y});
    pointer_ = r;
    auto& ui_system = engine_.service<ui::UiSystem>();
    // Ads lie over the game's UI: a banner takes the click; a full-screen ad also gets it through the UI's
    // click filter (its close button, or a click on the ad).
    if (auto address = ad_address_at(engine_, r.x, r.y)) {
        engine_.service<media::Application>().open_url(*address);
        // For a banner this is the final result: blocked, with no object hit. For a full-screen ad
        // the UI click below overwrites it.
        last_click_ = {ui::UiSystem::Hit::Blocked, nullptr, true};
        if (!ad_covers_screen(engine_)) return;
    }
    last_click_ = ui_system.click(r.x, r.y);
    redraw_ = true;
}

void Window::finger(const Event& e) {
    const long id = e.code;
    auto it = presses_.find(id);
    if (e.kind == Event::Kind::FingerDown) {
        last_input_ = PlayInput::Touch;
        redraw_ = true;
        Press press;
        press.on_controls = held_button_at(e.x, e.y).has_value();
        // Any other finger is the pointer while none is: it presses what it is on and clicks as it lifts.
        press.pointer = !press.on_controls && std::none_of(presses_.begin(), presses_.end(),
                                                           [](const auto& p) { return p.second.pointer; });
        it = presses_.insert_or_assign(id, press).first;
    }
    if (it == presses_.end()) return;  // a finger that came down before the window opened
    if (it->second.pointer) {
        // The pointer's finger goes on as the pointer a finger makes, behind what has arrived.
        Event pointer = e;
        pointer.kind = e.kind == Event::Kind::FingerDown ? Event::Kind::PointerDown
                       : e.kind == Event::Kind::FingerUp ? Event::Kind::PointerUp
                                                         : Event::Kind::PointerMoved;
        pointer.code = PlatformWindow::kPrimaryButton;
        pointer.touch = true;
        if (e.kind == Event::Kind::FingerUp) {
            presses_.erase(it);
            // Cancelled, it lets go without a click.
            if (e.value != 0) {
                pressed_ = false;
                end_press(kMousePress);
                return;
            }
        }
        platform_->post(pointer);
        return;
    }
    if (e.kind == Event::Kind::FingerUp)
        end_press(id);
    else
        follow_press(id, e.x, e.y);
}

void Window::follow_press(long id, float window_x, float window_y) {
    Press& press = presses_[id];
    // A finger slid off its button lets go of it, and one slid onto the next button takes that one.
    press.held = press.on_controls ? held_button_at(window_x, window_y) : std::nullopt;
    hold_pressed_keys();
}

void Window::end_press(long id) {
    presses_.erase(id);
    hold_pressed_keys();
}

void Window::release_presses() {
    presses_.clear();
    held_on_screen_.clear();
    pressed_ = false;
}

std::optional<Window::HeldButton> Window::held_button_at(float window_x, float window_y) const {
    if (!options_.hooks.held_key || !touch_controls_shown(settings_.touch_controls, last_input_) ||
        options_overlay_.is_open() || ad_covers_screen(engine_))
        return std::nullopt;
    const Point r = to_reference(engine_, layout(), {window_x, window_y});
    // A banner lying over a button takes the finger.
    if (ad_address_at(engine_, r.x, r.y)) return std::nullopt;
    const auto hit = engine_.service<ui::UiSystem>().hit_test(r.x, r.y);
    if (hit.hit != ui::UiSystem::Hit::Button || !hit.target) return std::nullopt;
    for (const engine::GameObject* o = hit.target; o; o = o->parent())
        if (o->get_component<ui::TouchControls>()) {
            const auto key = options_.hooks.held_key(*hit.target);
            if (!key) return std::nullopt;
            return HeldButton{hit.target, *key};
        }
    return std::nullopt;
}

void Window::hold_pressed_keys() {
    std::set<media::Key> held;
    for (const auto& [id, press] : presses_)
        if (press.held) held.insert(press.held->key);
    for (media::Key key : held_on_screen_)
        if (!held.count(key)) input_->on_screen(key, false);
    for (media::Key key : held)
        if (!held_on_screen_.count(key)) input_->on_screen(key, true);
    held_on_screen_ = std::move(held);
}

void Window::press_pause() {
    press_command(options_.pause_command);
}

// Finds the button for a command if a player could press it now: it exists, is interactable, has a
// rectangle, and a hit test at its centre finds that very object. An empty command gives null,
// which turns the feature off. hud_state() uses the same test to tell whether the game is paused.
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

// Clicks the button's centre through the UI system, so its usual click handling runs. True means
// the click did something. The rectangle needs no null test here, as reachable_command() has
// checked it.
bool Window::press_command(const std::string& command) {
    auto* button = reachable_command(command);
    if (!button) return false;
    const ui::Rect& r = button->object().get_component<ui::RectTransform>()->rect;
    return engine_.service<ui::UiSystem>().click(r.centre_x(), r.centre_y()).acted;
}

void Window::pause_or_resume() {
    // A full-screen ad has the keys to itself.
    if (ad_covers_screen(engine_)) return;
    // Pause is tried first. Once the pause panel covers that button it is out of reach, the press
    // fails and the resume command gets its turn, so one key serves both ways without a stored
    // flag.
    if (!press_command(options_.pause_command)) press_command(options_.resume_command);
    navigator_.clear();
}

bool Window::answer_call() {
    const auto at = game_hud().ringing;
    if (!at) return false;
    // As a click on the ringing button: under a panel it is out of reach for the key too.
    last_click_ = engine_.service<ui::UiSystem>().click(at->centre_x(), at->centre_y());
    redraw_ = true;
    return last_click_.acted;
}

bool Window::close_ad_by_key() {
    auto* screen = engine_.find_service<adnet::AdScreen>();
    // Before its close mark shows, an ad cannot be closed (a video's back key is its own skip).
    if (!screen || !screen->covered() || !screen->close_shown()) return false;
    // The focus sits on the close mark: the key presses it as a click there would.
    const ui::Rect& close = adnet::AdScreen::kCloseButton;
    last_click_ = engine_.service<ui::UiSystem>().click(close.centre_x(), close.centre_y());
    redraw_ = true;
    return true;
}

void Window::key_went_down(int scancode, bool shift) {
    if (scancode == keys::kEscape || scancode == keys::kP || scancode == pause_key_) {
        pause_or_resume();
        return;
    }
    switch (scancode) {
        case keys::kTab:
            navigator_.tab(engine_, shift);
            return;
        case keys::kC:
            if (answer_call()) return;
            break;
        case keys::kReturn:
        case keys::kKeypadEnter:
            navigator_.press(engine_);
            return;
        case keys::kUp:
        case keys::kDown:
        case keys::kLeft:
        case keys::kRight:
            if (navigator_.arrows_navigate(engine_)) {
                navigate(scancode == keys::kUp     ? UiNavigator::Direction::Up
                         : scancode == keys::kDown ? UiNavigator::Direction::Down
                         : scancode == keys::kLeft ? UiNavigator::Direction::Left
                                                   : UiNavigator::Direction::Right);
                return;
            }
            break;
        default:
            break;
    }
    // Driving from the keyboard: the on-screen buttons step aside.
    if (input_->drives(scancode)) last_input_ = PlayInput::Keys;
}

void Window::pad_went_down(int button) {
    last_input_ = PlayInput::Keys;
    if (button == pad::kBack && !options_overlay_.is_open()) return open_options();
    if (options_overlay_.is_open()) {
        // The D-pad walks the options, A changes, B (or back) closes.
        switch (button) {
            case pad::kDpadUp:
                return options_key(keys::kUp);
            case pad::kDpadDown:
                return options_key(keys::kDown);
            case pad::kDpadLeft:
                return options_key(keys::kLeft);
            case pad::kDpadRight:
                return options_key(keys::kRight);
            case pad::kA:
                return options_key(keys::kReturn);
            case pad::kB:
            case pad::kBack:
                return options_key(keys::kEscape);
            default:
                return;
        }
    }
    switch (button) {
        case pad::kA:
            navigator_.press(engine_);
            break;
        case pad::kX:
            answer_call();
            break;
        case pad::kB:
            // The back button leaves the pause panel as it came.
            if (!press_command(options_.resume_command)) break;
            navigator_.clear();
            break;
        case pad::kDpadUp:
        case pad::kDpadDown:
        case pad::kDpadLeft:
        case pad::kDpadRight:
            if (!navigator_.arrows_navigate(engine_)) break;
            navigate(button == pad::kDpadUp     ? UiNavigator::Direction::Up
                     : button == pad::kDpadDown ? UiNavigator::Direction::Down
                     : button == pad::kDpadLeft ? UiNavigator::Direction::Left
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

// Zero or more seconds are used as given, for fixed steps; a negative value means real time,
// capped at 0.1 s. After a 2-second stall the game moves on by 0.1 s, while an explicit 0.5 stays
// 0.5. last_step_ is set in both cases, so a later real-time step does not count the time spent in
// fixed ones.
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
    // A quit asked for by the game still gets this frame drawn before step() returns false.
    if (engine_.service<media::Application>().quit_requested()) closed_ = true;
    draw();
    return !closed_;
}

// Taking a snapshot updates the memory it is given. With `advance` false it works on a copy, so a
// screenshot does not disturb what the next drawn frame compares with.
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
    render_frame(ui, scene, shaken(camera_.pose()));
    platform_->present();
    ++frames_drawn_;
    view_scaler_.frame(std::chrono::duration<float>(Clock::now() - step_started_).count());
}

void Window::update_sounds(const SceneSnapshot& scene) {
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
    if (sounds_->update(in, last_dt_)) shake_left_ = kShakeSeconds;
    shake_left_ = std::max(0.0f, shake_left_ - last_dt_);
}

namespace {

// Where the objective's marker shows on the window: the box round it, seen from `pose`; none unless the
// whole box stands in front of the eye and some of it inside the window.
std::optional<ui::Rect> marker_on_window(const CameraPose& pose, const SceneLook& look, PixelSize size,
                                         const nav::Objective& objective) {
    constexpr float kNear = 0.5f;
    float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
    const Vec3 m = objective.marker;
    for (float dx : {-m.x, m.x})
        for (float dz : {-m.z, m.z})
            for (float y : {0.0f, m.y}) {
                const auto at = project_to_screen(pose, look, size.width, size.height,
                                                  objective.position + Vec3{dx, y, dz});
                if (!at || at->z < kNear) return std::nullopt;
                left = std::min(left, at->x), right = std::max(right, at->x);
                top = std::min(top, at->y), bottom = std::max(bottom, at->y);
            }
    const auto w = static_cast<float>(size.width), h = static_cast<float>(size.height);
    if (right < 0 || bottom < 0 || left > w || top > h) return std::nullopt;
    return ui::Rect{left, top, right - left, bottom - top};
}

}  // namespace

// Works on a copy, so the camera's own pose stays steady. The swing fades in a straight line: with
// half of kShakeSeconds left, the eye moves up to 0.175 sideways and 0.105 up or down. The look-at
// point stays put, so the view tilts a little as well.
CameraPose Window::shaken(CameraPose pose) const {
    if (shake_left_ <= 0) return pose;
    // A short, fading wobble of the eye around where the camera would be.
    const float strength = 0.35f * shake_left_ / kShakeSeconds;
    const float t = shake_left_ * 60;
    pose.eye = pose.eye + Vec3{std::sin(t * 1.7f) * strength, std::sin(t * 2.3f) * strength * 0.6f, 0};
    return pose;
}

GameHud Window::game_hud() const {
    return options_.hooks.hud ? options_.hooks.hud(engine_) : GameHud{};
}

void Window::add_guidance(HudState& hud, const FollowTarget& target, const CameraPose& pose, PixelSize size) {
    auto objective = nav::current_objective(engine_);
    if (!objective) return;
    const nav::Route route = nav::route_to_objective(engine_);
    const Vec3 ahead = target.rotation.forward();
    const Vec3 at = target.position;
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
    g.marker = marker_on_window(pose, frame_->look(), size, *objective);
    hud.stop_cue = objective->stop_inside && target.driven && std::abs(target.speed) >= kStopCueSpeed &&
                   g.distance < kStopCueWithin;
    hud.guidance = std::move(g);
}

HudState Window::hud_state(const SceneSnapshot& scene, const CameraPose& pose, PixelSize size) {
    HudState hud;
    const GameHud game = game_hud();
    // A full-screen ad or the game's loading screen is all the player sees: nothing of the HUD over it.
    if (ad_covers_screen(engine_) || game.full_screen) return hud;
    hud.paused = game.paused;
    if (hud.paused) hud.key_hints = key_hints(settings_.keys);
    auto panel_over = [&game](float x, float y) {
        return std::any_of(game.panels.begin(), game.panels.end(),
                           [x, y](const ui::Rect& r) { return r.contains(x, y); });
    };
    // The speedometer, while the player drives and no panel lies over its place.
    const bool covered = panel_over(kSpeedometer.centre_x(), kSpeedometer.centre_y());
    if (scene.target && scene.target->driven && !covered) hud.speed = scene.target->speed;
    // The way to the live objective, unless a panel lies over the middle of the screen.
    const bool dialog = panel_over(ui::kReferenceWidth / 2, ui::kReferenceHeight / 2);
    if (scene.target && !covered && !dialog && (settings_.guidance_arrow || settings_.minimap))
        add_guidance(hud, *scene.target, pose, size);
    if (game.gauge)
        if (const auto* rect = game.gauge->object().get_component<ui::RectTransform>()) {
            hud.gauge = ScreenLayout::fit(size.width, size.height)
                            .to_window(rect->rect, ui_anchors(game.gauge->object()));
            hud.gauge_label = game.gauge_label;
        }
    // A paused game's phone cannot be answered: no glow and no key line over the pause panel.
    if (game.ringing && !game.paused) {
        hud.ringing =
            ScreenLayout::fit(size.width, size.height).to_window(*game.ringing, anchors_for(*game.ringing));
        hud.ring_clock = static_cast<float>(engine_.time().unscaled_time);
    }
    if (game.failure) {
        hud.failure_line = game.failure->line;
        hud.failure_where = game.failure->where;
    }
    return hud;
}

void Window::render_frame(const UiSnapshot& ui, const SceneSnapshot& scene, const CameraPose& pose) {
    const PixelSize size = platform_->drawable_size();
    frame_->look().resolution_scale = view_scaler_.scale();
    last_hud_ = hud_state(scene, pose, size);
    frame_->draw(scene, pose, ui, size, last_dt_,
                 [&](ImDrawList& list, ImFont& font, const ScreenLayout& layout) {
                     paint_hud(list, font, layout, last_hud_);
                     options_overlay_.paint(list, font, layout, settings_);
                 });
}

void Window::apply_settings(bool at_open) {
    sounds_->set_volumes(settings_.master_volume, settings_.music_volume, settings_.effects_volume);
    // A scale the window was opened with wins over the player's; automatic but not adaptive stays put.
    if (!(options_.resolution_scale > 0)) {
        if (settings_.view_scale != PlayerSettings::kAutomatic)
            view_scaler_.set_fixed(static_cast<float>(settings_.view_scale) / 100);
        else if (options_.adaptive_view_scale)
            view_scaler_.set_fixed(std::nullopt);
        else
            view_scaler_.set_fixed(view_scaler_.tuning().start);
    }
    // Each bound key drives as the game's own key for that action does.
    static constexpr media::Key kActs[] = {media::Key::W, media::Key::S, media::Key::A, media::Key::D,
                                           media::Key::E, media::Key::P, media::Key::R};
    input_->clear_bindings();
    pause_key_ = 0;
    const auto defaults = PlayerSettings::default_keys();
    for (std::size_t i = 0; i < kBindingCount; ++i) {
        int code = platform_->key_code(settings_.keys[i]);
        if (code == 0) {
            engine_.log().write(fmt::format("Setting {}{} names no key (\"{}\"); using its default",
                                            settings_key::kKeyPrefix, binding_name(static_cast<Binding>(i)),
                                            settings_.keys[i]));
            settings_.keys[i] = defaults[i];
            code = platform_->key_code(defaults[i]);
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

// Unlike at opening, the window's size and mode are applied even if the player has never chosen
// them.
void Window::reload_settings() {
    settings_ = PlayerSettings::load(engine_.prefs(), &engine_.log());
    apply_settings(false);
}

void Window::open_options() {
    input_->release_all();
    release_presses();
    // A level stands still while the player is in the options.
    press_command(options_.pause_command);
    options_overlay_.open();
    options_overlay_.set_desktop(platform_->screen_size());
    if (pointer_window_) options_overlay_.pointer(overlay_point(layout(), *pointer_window_));
    redraw_ = true;
}

void Window::options_key(int scancode) {
    if (options_overlay_.key(scancode, platform_->key_name(scancode), settings_)) options_changed();
    redraw_ = true;
}

void Window::options_pointer(const Event& e) {
    const auto hovered = options_overlay_.hovered();
    const Point at = overlay_point(
        layout(), e.kind == Event::Kind::Wheel && pointer_window_ ? *pointer_window_ : Point{e.x, e.y});
    bool changed = false;
    if (e.kind == Event::Kind::PointerUp)
        changed = options_overlay_.click(at, settings_);
    else if (e.kind == Event::Kind::Wheel)
        changed = pointer_window_ && options_overlay_.wheel(at, e.value, settings_);
    else
        options_overlay_.pointer(at);
    if (changed) options_changed();
    // A click or a turn of the wheel may change what the overlay shows (closed, a key awaited).
    if (changed || e.kind != Event::Kind::PointerMoved || options_overlay_.hovered() != hovered)
        redraw_ = true;
}

void Window::options_changed() {
    if (!settings_.save(engine_.prefs()))
        engine_.log().write("Settings could not be stored (" + engine_.prefs().last_error() +
                            "); kept for this session");
    apply_settings(false);
}

UiPointer Window::ui_pointer() const {
    UiPointer p;
    p.at = pointer_;
    p.pressed = pressed_;
    p.focused = navigator_.focused(engine_);
    p.hide_touch_controls = !touch_controls_shown(settings_.touch_controls, last_input_);
    for (const auto& [id, press] : presses_)
        if (press.held) p.held.push_back(press.held->button);
    p.clock = std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
    return p;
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
            platform_->wait_for_input(due);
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
    render_frame(ui, scene, camera_.pose());
    Pixels out = frame_->read_back(platform_->drawable_size());
    platform_->present();
    return out;
}

bool Window::save_screenshot(const std::filesystem::path& file, std::string& error) {
    Pixels p = read_pixels();
    std::error_code ec;
    // A failure to create the folder is not reported here; it shows as the write below failing,
    // which sets `error`. On success `error` is left as it was.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (!stbi_write_png(file.string().c_str(), p.width, p.height, 3, p.rgb.data(), p.width * 3)) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

}  // namespace limo::render
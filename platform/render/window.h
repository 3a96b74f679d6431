#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/media/keyboard.h"
#include "platform/render/chase_camera.h"
#include "platform/render/frame_renderer.h"
#include "platform/render/game_hooks.h"
#include "platform/render/gl_scene_renderer.h"
#include "platform/render/hud_painter.h"
#include "platform/render/options_overlay.h"
#include "platform/render/platform_window.h"
#include "platform/render/player_settings.h"
#include "platform/render/screen_layout.h"
#include "platform/render/sound_cues.h"
#include "platform/render/ui_navigator.h"
#include "platform/render/ui_painter.h"
#include "platform/render/ui_snapshot.h"
#include "platform/render/view_scaler.h"
#include "platform/render/window_options.h"
#include "platform/ui/ui_system.h"

namespace limo::engine {
class Engine;
}

namespace limo::render {

class InputMapper;
class WindowSounds;

// The game's window, made of parts that each do one thing:
//   - the platform window (PlatformWindow; SDL2 on the desktop, sdl_platform_window.h): the OpenGL
//     context, the input, the window's size; nothing else here knows SDL;
//   - the input mapper (keys and controllers into the engine's keyboard and gamepad), the UI navigator
//     (keyboard focus) and the options overlay (F2);
//   - the frame renderer (frame_renderer.h): draws the 3D view, the UI and the HUD it is handed;
//   - the window's sounds (window_sounds.h): the mixer and the added sounds, which follow the game's events.
//
// One step, in this order:
//   1. the platform window's input: keys, pointer and controllers into the input mapper, the navigator, the
//      options overlay or a click on the UI; focus lost pauses; a resize or an uncovered window asks for a
//      picture
//   2. one engine frame of the real time since the last step (at most 0.1 s), or of the time given
//   3. what the 3D view shows (scene snapshot of the render proxies, hints and scenery, the chase camera
//      following the proxy that asks for it) and what the UI shows
//   4. the sounds of the frame: the game's events heard since the last step, the driven car's motion
//   5. when anything drawn changed: the HUD model (the game's HUD state, the speedometer, the guidance), the
//      frame drawn at the view scaler's scale, presented; the step's time, from its start to the picture
//      presented, goes to the view scaler
// One window at a time.
class Window {
  public:
    // Opens the desktop's window; null with the reason in `error` when there is no display or no OpenGL 3.3.
    static std::unique_ptr<Window> open(engine::Engine& engine, const WindowOptions& options,
                                        std::string& error);
    // The window on a platform window already open (another platform's); its size is options' size.
    static std::unique_ptr<Window> open(engine::Engine& engine, const WindowOptions& options,
                                        std::unique_ptr<PlatformWindow> platform);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Handles input, runs one engine frame of `seconds` (negative: the real time since the last step,
    // capped at 0.1 s) and draws when something changed. Returns false once the window is closed.
    bool step(double seconds = -1);
    // A step, then sleeps out the rest of the frame (vsync, the frame cap, or the idle rate of a menu).
    bool step_paced();
    // Steps at real speed until the window is closed or the game quits.
    void run();
    bool closed() const { return closed_; }

    // Input as the desktop would send it, handled at the next step: a click at a point of the reference
    // screen, a key going down or up, the window losing its focus.
    void send_click(float reference_x, float reference_y);
    void send_key(media::Key key, bool down);
    void send_focus_lost();
    // A key by its code (key_codes.h: keys the engine has no name for, Tab, Enter on the keypad, letters).
    void send_scancode(int scancode, bool down, bool shift = false);
    // The pointer at a point of the window (its pixels), moved there, or pressed and let go there (by a
    // finger when `touch`); the mouse wheel turned `notches` (away from the player: positive).
    void send_pointer(float window_x, float window_y);
    void send_press(float window_x, float window_y, bool touch = false);
    void send_wheel(int notches);
    // What the UI's looks follow now: the pointer, the mouse button, the focus, hidden driving buttons.
    UiPointer ui_pointer_for_tests() const { return ui_pointer(); }
    // Hears every added sound and every clip the game plays, besides the mixer (tests).
    void listen_to_sounds(EffectsOut* listener);
    // The player's settings as the window uses them; reload_settings reads the store again and applies it.
    const PlayerSettings& settings() const { return settings_; }
    void reload_settings();
    bool options_open() const { return options_overlay_.is_open(); }
    const OptionsOverlay& options_overlay() const { return options_overlay_; }
    // What the window drew over the game's UI in the last picture.
    const HudState& last_hud() const { return last_hud_; }
    // Whether the camera shakes now (a crash a moment ago).
    bool shaking() const { return shake_left_ > 0; }
    // The button the keyboard's focus is on, while it can be clicked.
    const engine::GameObject* focused() { return navigator_.focused(engine_); }
    // What the last click delivered to the UI reached.
    const ui::UiSystem::ClickResult& last_click() const { return last_click_; }

    // The current picture, drawn afresh: RGB bytes, top row first.
    using Pixels = render::Pixels;
    Pixels read_pixels();
    // The picture of `scene` (in place of what the engine holds) with the UI over it.
    Pixels read_pixels(const SceneSnapshot& scene);
    // What the 3D view shows now.
    SceneSnapshot snapshot() { return scene_now(false); }
    // Saves the current picture as a PNG; false with the reason in `error`.
    bool save_screenshot(const std::filesystem::path& file, std::string& error);

    void set_size(int width, int height);
    // How the reference screen lies on the window now.
    ScreenLayout layout() const;
    // Where each text of the last picture went (window pixels).
    const std::vector<UiPainter::PaintedText>& painted_texts() const;
    engine::Engine& engine() { return engine_; }
    ChaseCamera& camera() { return camera_; }
    SceneLook& look() { return frame_->look(); }
    GlSceneRenderer& scene_renderer() { return frame_->scene(); }
    // Samples a pixel the window got (0: no multisampling).
    int samples() const;
    // What chooses the 3D view's scale (the player's choice, or the frame time).
    const ViewScaler& view_scaler() const { return view_scaler_; }
    ViewScaler& view_scaler() { return view_scaler_; }
    // Whether the last step drew a picture (an idle menu does not), and how many it has drawn.
    bool drew_last_step() const { return drew_last_; }
    std::uint64_t frames_drawn() const { return frames_drawn_; }
    // Controllers currently open.
    int controllers() const;

  private:
    Window(engine::Engine& engine, const WindowOptions& options);
    void handle_events();
    void deliver_click(float window_x, float window_y);
    // A finger down, moving or lifted: on a driving button it holds the button's key, else the first such
    // finger is the pointer.
    void finger(const PlatformWindow::Event& e);
    // Where the mouse or a finger that came down on a driving button is now: the key it holds.
    void follow_press(long id, float window_x, float window_y);
    void end_press(long id);
    // The on-screen driving button at a point of the window and the key it holds, while the buttons are in
    // use.
    struct HeldButton {
        const engine::GameObject* button = nullptr;
        media::Key key = media::Key::W;
    };
    std::optional<HeldButton> held_button_at(float window_x, float window_y) const;
    // Holds the keys the presses are on and lets go of the others.
    void hold_pressed_keys();
    void release_presses();
    // Clicks the pause button through the UI, when it is the top-most thing under its centre.
    void press_pause();
    // Clicks the button bound to `command` as the player would; false when none can be reached.
    bool press_command(const std::string& command);
    ui::Button* reachable_command(const std::string& command) const;
    // The HUD's state: the game's (game_hud), the speedometer and the guidance.
    HudState hud_state(const SceneSnapshot& scene, const CameraPose& pose, PixelSize size);
    GameHud game_hud() const;
    // The way to the live objective for `target`, and the cue to stop in a zone.
    void add_guidance(HudState& hud, const FollowTarget& target, const CameraPose& pose, PixelSize size);
    // Draws the frame (3D view, UI, HUD, options) into the back buffer.
    void render_frame(const UiSnapshot& ui, const SceneSnapshot& scene, const CameraPose& pose);
    void update_sounds(const SceneSnapshot& scene);
    CameraPose shaken(CameraPose pose) const;
    static constexpr float kShakeSeconds = 0.45f;
    void pause_or_resume();
    // Closes the full-screen ad on screen by its close mark, which holds the focus while the ad is up (as
    // a click on it would); false when no ad is up or its close mark does not show yet.
    bool close_ad_by_key();
    // Presses the ringing call's button (C, the controller's X); false when no call rings.
    bool answer_call();
    void key_went_down(int scancode, bool shift);
    void pad_went_down(int button);
    void navigate(UiNavigator::Direction direction);
    void apply_settings(bool at_open);
    void open_options();
    void options_key(int scancode);
    // The mouse over the open options: moved, let go (a click) or its wheel turned.
    void options_pointer(const PlatformWindow::Event& event);
    // Stores the settings the options changed and applies them.
    void options_changed();
    void draw();
    UiPointer ui_pointer() const;
    // What the 3D view shows now, with the scenery of the active scene; `advance` turns the wheels on.
    SceneSnapshot scene_now(bool advance);
    void apply_display(int width, int height, bool full_screen);

    engine::Engine& engine_;
    WindowOptions options_;
    std::unique_ptr<PlatformWindow> platform_;
    std::unique_ptr<FrameRenderer> frame_;
    std::unique_ptr<InputMapper> input_;
    std::unique_ptr<WindowSounds> sounds_;
    ChaseCamera camera_;
    SnapshotMemory memory_;
    const engine::GameObject* followed_ = nullptr;  // the camera's rays pass through it
    std::optional<Point> pointer_;                  // reference coordinates
    std::optional<Point> pointer_window_;           // window coordinates
    bool pressed_ = false;                          // the left mouse button (or the pointer's finger) is down
    // A press on the screen, by the finger's number (kMousePress for the mouse's left button): the driving
    // button's key it holds, and whether it is the pointer's finger.
    struct Press {
        bool on_controls = false;  // it came down on a driving button, so it slides from one to the next
        std::optional<HeldButton> held;
        bool pointer = false;
    };
    static constexpr long kMousePress = -1;
    std::map<long, Press> presses_;
    std::set<media::Key> held_on_screen_;
    UiNavigator navigator_;
    PlayerSettings settings_;
    OptionsOverlay options_overlay_;
    ViewScaler view_scaler_;
    HudState last_hud_;
    float shake_left_ = 0;                    // seconds of camera shake after a crash
    PlayInput last_input_ = PlayInput::None;  // what says whether the on-screen driving buttons show
    int pause_key_ = 0;                       // a scancode bound to pausing besides Escape and P (0: none)
    ui::UiSystem::ClickResult last_click_;
    std::chrono::steady_clock::time_point last_step_;
    std::chrono::steady_clock::time_point step_started_;
    const void* last_scene_ = nullptr;
    std::uint64_t last_signature_ = 0;
    bool redraw_ = true;
    bool drew_last_ = false;
    bool closed_ = false;
    std::uint64_t frames_drawn_ = 0;
    float last_dt_ = 0;
};

}  // namespace limo::render

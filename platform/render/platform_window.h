#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace limo::render {

// A size in pixels.
struct PixelSize {
    int width = 0;
    int height = 0;
};

// The one piece of the window that talks to the operating system (or the browser): it owns the OpenGL
// context the frame renderer draws into and hands the window its input. Everything above it (the window,
// its frame renderer, sound cues and options overlay) knows nothing of SDL. What a platform window must
// provide:
//   - an OpenGL 3.3 core (or WebGL 2) context, current on the calling thread, and present() to show the
//     frame drawn into it;
//   - the drawable's size in pixels and the window's size in the pointer's coordinates, and a way to
//     change the size or go full screen;
//   - its input as Events, in the order it arrived, keys as USB HID usage ids and controllers in the
//     standard controller's layout (key_codes.h), each finger on a touch screen on its own (a platform
//     that reports only a pointer may send a touch as the pointer); post() queues an event as if it had
//     arrived;
//   - the names of keys the player's settings store ("W", "Left Shift") and the keys they name.
// The audio device (the platform's AudioChannels under the AudioMixer), opening addresses
// (media::Application's opener) and screenshots (read back from the context) are not part of it.
class PlatformWindow {
  public:
    struct Event {
        enum class Kind {
            Quit,           // the player closed the window
            FocusLost,      // another window took the keyboard
            Resized,        // the window's size is now width x height (its picture is spoilt too)
            Spoilt,         // the picture on screen must be drawn again (shown, uncovered, restored)
            KeyDown,        // code: the key; shift: a shift key is held. Repeats are not reported.
            KeyUp,          // code: the key
            PointerMoved,   // x, y: window coordinates
            PointerDown,    // code: the button (kPrimaryButton for the left one); x, y
            PointerUp,      // code, x, y
            FingerDown,     // code: the touch (its number stays while the finger is down); x, y
            FingerMoved,    // code, x, y
            FingerUp,       // code, x, y; value: 1 when the touch was cancelled, not lifted
            Wheel,          // value: notches turned, away from the player positive
            PadAdded,       // a controller was plugged in
            PadRemoved,     // one was unplugged; value: how many are left
            PadButtonDown,  // code: the button
            PadButtonUp,    // code: the button
            PadAxis,        // code: the axis; value: -32768..32767
        };
        Kind kind = Kind::Quit;
        int code = 0;
        int value = 0;
        float x = 0, y = 0;
        bool shift = false;
        bool touch = false;  // a pointer event made by a finger on the screen, not by a mouse
        int width = 0, height = 0;
    };
    static constexpr int kPrimaryButton = 1;

    virtual ~PlatformWindow() = default;

    // Takes the oldest event that arrived; false when none is waiting.
    virtual bool poll(Event& event) = 0;
    // Queues `event` behind what has arrived, as if the platform had sent it.
    virtual void post(const Event& event) = 0;
    // Returns when input arrives (leaving it queued) or at `until`.
    virtual void wait_for_input(std::chrono::steady_clock::time_point until) = 0;

    virtual PixelSize drawable_size() const = 0;
    virtual PixelSize window_size() const = 0;
    // The screen the window is on, in the units of window_size(), when the platform knows it.
    virtual std::optional<PixelSize> screen_size() const = 0;
    virtual void set_size(int width, int height) = 0;
    virtual void set_full_screen(bool full_screen) = 0;
    // Shows what was drawn into the context's back buffer.
    virtual void present() = 0;

    // Whether present() waits for the display (else the window paces itself).
    virtual bool vsync() const = 0;
    // How many times a second the display shows a new picture (0: not known).
    virtual int refresh_rate() const = 0;
    // Whether the context draws on the processor (Mesa's llvmpipe or softpipe).
    virtual bool software_renderer() const = 0;
    // Samples a pixel the context got (0: no multisampling).
    virtual int samples() const = 0;
    // Controllers open now.
    virtual int controllers() const = 0;

    // The key a stored name means (0: none), and the name stored for a key ("" for a key without one).
    virtual int key_code(const std::string& name) const = 0;
    virtual std::string key_name(int code) const = 0;
};

}  // namespace limo::render

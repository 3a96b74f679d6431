#include "platform/render/web_platform_window.h"

#include <GLES3/gl3.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <array>
#include <cstring>
#include <string_view>

#include "platform/render/key_codes.h"

namespace limo::render {

namespace {

// A key's USB HID usage id, its KeyboardEvent.code and the name the player's settings store for it (the
// names the desktop's window gives the same keys).
struct KeyName {
    int code;
    std::string_view dom;
    std::string_view name;
};
constexpr std::array kNamedKeys{
    KeyName{keys::kReturn, "Enter", "Return"},
    KeyName{keys::kEscape, "Escape", "Escape"},
    KeyName{42, "Backspace", "Backspace"},
    KeyName{keys::kTab, "Tab", "Tab"},
    KeyName{keys::kSpace, "Space", "Space"},
    KeyName{keys::kRight, "ArrowRight", "Right"},
    KeyName{keys::kLeft, "ArrowLeft", "Left"},
    KeyName{keys::kDown, "ArrowDown", "Down"},
    KeyName{keys::kUp, "ArrowUp", "Up"},
    KeyName{keys::kKeypadEnter, "NumpadEnter", "Keypad Enter"},
    KeyName{224, "ControlLeft", "Left Ctrl"},
    KeyName{225, "ShiftLeft", "Left Shift"},
    KeyName{226, "AltLeft", "Left Alt"},
    KeyName{228, "ControlRight", "Right Ctrl"},
    KeyName{229, "ShiftRight", "Right Shift"},
    KeyName{230, "AltRight", "Right Alt"},
    KeyName{keys::kBrowserBack, "BrowserBack", "AC Back"},
};

// KeyboardEvent.code to the key's usage id (0: a key the game has no use for).
int usage_id(std::string_view dom) {
    if (dom.size() == 4 && dom.starts_with("Key") && dom[3] >= 'A' && dom[3] <= 'Z')
        return keys::kA + dom[3] - 'A';
    if (dom.size() == 6 && dom.starts_with("Digit") && dom[5] >= '0' && dom[5] <= '9')
        return dom[5] == '0' ? 39 : 30 + dom[5] - '1';
    if (dom.size() >= 2 && dom.size() <= 3 && dom[0] == 'F') {
        const int n = std::atoi(std::string(dom.substr(1)).c_str());
        if (n >= 1 && n <= 12) return 58 + n - 1;
    }
    for (const KeyName& k : kNamedKeys)
        if (k.dom == dom) return k.code;
    return 0;
}

// On a software renderer the canvas holds this part of the page's device pixels, and the browser stretches
// it over the page as it composites: the stretch of the smaller 3D view, the UI and the browser's own copy
// of the canvas each have a little over half the pixels to fill, which is what keeps such a renderer on two
// cores at 30 frames a second. Text stays readable; a GPU draws every device pixel.
constexpr double kSoftwareCanvasScale = 0.75;

WebPlatformWindow* of(void* user) {
    return static_cast<WebPlatformWindow*>(user);
}

EM_BOOL on_key(int type, const EmscriptenKeyboardEvent* e, void* user) {
    if (e->repeat) return EM_TRUE;
    of(user)->key(e->code, type == EMSCRIPTEN_EVENT_KEYDOWN, e->shiftKey);
    return EM_TRUE;  // the page does not scroll or go back on the game's keys
}

EM_BOOL on_mouse(int type, const EmscriptenMouseEvent* e, void* user) {
    using Kind = PlatformWindow::Event::Kind;
    const Kind kind = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? Kind::PointerDown
                      : type == EMSCRIPTEN_EVENT_MOUSEUP ? Kind::PointerUp
                                                         : Kind::PointerMoved;
    // The DOM numbers the left button 0; the window's events, 1.
    of(user)->pointer(kind, e->button + PlatformWindow::kPrimaryButton, static_cast<float>(e->targetX),
                      static_cast<float>(e->targetY));
    return EM_TRUE;
}

EM_BOOL on_touch(int type, const EmscriptenTouchEvent* e, void* user) {
    using Kind = PlatformWindow::Event::Kind;
    const Kind kind = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? Kind::FingerDown
                      : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? Kind::FingerMoved
                                                           : Kind::FingerUp;
    // A cancelled touch (the browser took it over) lifts its finger without a click.
    const bool cancelled = type == EMSCRIPTEN_EVENT_TOUCHCANCEL;
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (t.isChanged)
            of(user)->touch(kind, t.identifier, static_cast<float>(t.targetX), static_cast<float>(t.targetY),
                            cancelled);
    }
    return EM_TRUE;  // no mouse events made up from the touches
}

// The page hidden (another app or tab in front, the screen off) or the window's focus gone elsewhere: the
// game lets go of every finger and key, and a level pauses, as on the desktop.
EM_BOOL on_visibility(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
    if (e->hidden) of(user)->focus_lost();
    return EM_FALSE;
}

EM_BOOL on_blur(int, const EmscriptenFocusEvent*, void* user) {
    of(user)->focus_lost();
    return EM_FALSE;
}

// Whether the browser's WebGL draws on the processor: SwiftShader (Chromium's own, where the machine gives
// it no GPU) or Mesa's llvmpipe and softpipe under the browser; the renderer's real name where the browser
// tells it. Asked of a context of its own, since a canvas keeps the attributes of its first context.
EM_JS(int, webgl_is_software, (), {
    var gl = document.createElement('canvas').getContext('webgl2');
    if (!gl) return 0;
    var info = gl.getExtension('WEBGL_debug_renderer_info');
    var name = String(gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER)).toLowerCase();
    var lose = gl.getExtension('WEBGL_lose_context');
    if (lose) lose.loseContext();
    var software = name.indexOf('swiftshader') >= 0 || name.indexOf('llvmpipe') >= 0;
    return software || name.indexOf('softpipe') >= 0 ? 1 : 0;
});

EM_BOOL on_wheel(int, const EmscriptenWheelEvent* e, void* user) {
    // Away from the player, the page scrolls up: a negative delta.
    if (e->deltaY != 0) of(user)->wheel(e->deltaY < 0 ? 1 : -1);
    return EM_TRUE;  // the page does not scroll under the game
}

EM_BOOL on_resize(int, const EmscriptenUiEvent*, void* user) {
    of(user)->resized();
    return EM_FALSE;
}

}  // namespace

std::unique_ptr<WebPlatformWindow> WebPlatformWindow::open(const Options& options, std::string& error) {
    std::unique_ptr<WebPlatformWindow> w(new WebPlatformWindow(options.canvas));
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    const bool software = webgl_is_software() != 0;
    attributes.antialias = options.multisample && !software;
    attributes.depth = !(software && options.smaller_view_when_software);
    attributes.alpha = false;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context =
        emscripten_webgl_create_context(w->canvas_.c_str(), &attributes);
    if (context <= 0) {
        error = "this browser gives no WebGL 2";
        return nullptr;
    }
    w->context_ = static_cast<int>(context);
    emscripten_webgl_make_context_current(context);
    w->samples_ = attributes.antialias ? 4 : 0;
    w->software_ = software;
    const char* canvas = w->canvas_.c_str();
    void* self = w.get();
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_FALSE, on_key);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_FALSE, on_key);
    emscripten_set_mousedown_callback(canvas, self, EM_FALSE, on_mouse);
    emscripten_set_mouseup_callback(canvas, self, EM_FALSE, on_mouse);
    emscripten_set_mousemove_callback(canvas, self, EM_FALSE, on_mouse);
    emscripten_set_wheel_callback(canvas, self, EM_FALSE, on_wheel);
    emscripten_set_touchstart_callback(canvas, self, EM_FALSE, on_touch);
    emscripten_set_touchmove_callback(canvas, self, EM_FALSE, on_touch);
    emscripten_set_touchend_callback(canvas, self, EM_FALSE, on_touch);
    emscripten_set_touchcancel_callback(canvas, self, EM_FALSE, on_touch);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_FALSE, on_resize);
    emscripten_set_visibilitychange_callback(self, EM_FALSE, on_visibility);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_FALSE, on_blur);
    w->resized();
    return w;
}

WebPlatformWindow::~WebPlatformWindow() {
    emscripten_html5_remove_all_event_listeners();
    if (context_ > 0) emscripten_webgl_destroy_context(context_);
}

void WebPlatformWindow::present() {
    glFinish();
}

bool WebPlatformWindow::poll(Event& event) {
    if (events_.empty()) return false;
    event = events_.front();
    events_.pop_front();
    return true;
}

void WebPlatformWindow::key(const char* code, bool down, bool shift) {
    const int id = usage_id(code);
    if (id == 0) return;
    Event e;
    e.kind = down ? Event::Kind::KeyDown : Event::Kind::KeyUp;
    e.code = id;
    e.shift = shift;
    events_.push_back(e);
}

void WebPlatformWindow::pointer(Event::Kind kind, int button, float x, float y) {
    Event e;
    e.kind = kind;
    e.code = button;
    e.x = x;
    e.y = y;
    events_.push_back(e);
}

void WebPlatformWindow::wheel(int notches) {
    Event e;
    e.kind = Event::Kind::Wheel;
    e.value = notches;
    events_.push_back(e);
}

void WebPlatformWindow::touch(Event::Kind kind, long finger, float x, float y, bool cancelled) {
    Event e;
    e.kind = kind;
    e.value = cancelled ? 1 : 0;
    // The browser numbers each touch for as long as it lasts.
    e.code = static_cast<int>(finger);
    e.x = x;
    e.y = y;
    events_.push_back(e);
}

void WebPlatformWindow::focus_lost() {
    Event e;
    e.kind = Event::Kind::FocusLost;
    events_.push_back(e);
}

// The canvas takes the page's whole size, in device pixels. Turned upright, the page shows the picture
// asking to turn it back (window_glue.js) over the game, which lets go of every finger and key and pauses
// as when it loses the focus.
void WebPlatformWindow::resized() {
    double css_w = 0, css_h = 0;
    emscripten_get_element_css_size(canvas_.c_str(), &css_w, &css_h);
    const bool upright = css_h > css_w;
    if (upright && !upright_) focus_lost();
    upright_ = upright;
    const double ratio = emscripten_get_device_pixel_ratio() * (software_ ? kSoftwareCanvasScale : 1.0);
    emscripten_set_canvas_element_size(canvas_.c_str(), static_cast<int>(css_w * ratio),
                                       static_cast<int>(css_h * ratio));
    const PixelSize size = window_size();
    Event e;
    e.kind = Event::Kind::Resized;
    e.width = size.width;
    e.height = size.height;
    events_.push_back(e);
}

PixelSize WebPlatformWindow::drawable_size() const {
    PixelSize s;
    emscripten_get_canvas_element_size(canvas_.c_str(), &s.width, &s.height);
    return s;
}

PixelSize WebPlatformWindow::window_size() const {
    double w = 0, h = 0;
    emscripten_get_element_css_size(canvas_.c_str(), &w, &h);
    return {static_cast<int>(w), static_cast<int>(h)};
}

std::optional<PixelSize> WebPlatformWindow::screen_size() const {
    return std::nullopt;
}

// The page decides the canvas's size (it fills the page); a size asked for is the drawable's.
void WebPlatformWindow::set_size(int width, int height) {
    emscripten_set_canvas_element_size(canvas_.c_str(), width, height);
}

void WebPlatformWindow::set_full_screen(bool full_screen) {
    if (full_screen)
        emscripten_request_fullscreen(canvas_.c_str(), EM_TRUE);
    else
        emscripten_exit_fullscreen();
}

int WebPlatformWindow::key_code(const std::string& name) const {
    if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') return keys::kA + name[0] - 'A';
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') return name[0] == '0' ? 39 : 30 + name[0] - '1';
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F') return usage_id(name);
    for (const KeyName& k : kNamedKeys)
        if (k.name == name) return k.code;
    return 0;
}

std::string WebPlatformWindow::key_name(int code) const {
    if (code >= keys::kA && code < keys::kA + 26)
        return std::string(1, static_cast<char>('A' + code - keys::kA));
    if (code >= 30 && code <= 39)
        return std::string(1, code == 39 ? '0' : static_cast<char>('1' + code - 30));
    if (code >= 58 && code <= 69) return "F" + std::to_string(code - 57);
    for (const KeyName& k : kNamedKeys)
        if (k.code == code) return std::string(k.name);
    return "";
}

}  // namespace limo::render

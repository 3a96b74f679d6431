/*
 * Turns key events into held state plus per-frame edges. press and release set the edges, and the
 * frame-end listener clears them, so code running in a frame sees what arrived since the previous
 * frame ended. A press passes the observer first and then the filters, and changes state only if
 * no filter takes it.
 */
#include "platform/media/keyboard.h"

#include "platform/engine/engine.h"

namespace limo::media {

namespace {
// The order must follow enum Key, since the index is the key's value; the assertion below checks
// only the count.
constexpr std::string_view kNames[] = {"escape", "f5",   "w",     "a",     "s",      "d", "e", "up",
                                       "down",   "left", "right", "space", "return", "p", "r"};
static_assert(std::size(kNames) == static_cast<std::size_t>(Key::Count));
}  // namespace

std::optional<Key> key_from_name(std::string_view name) {
    for (std::size_t i = 0; i < std::size(kNames); ++i)
        if (kNames[i] == name) return static_cast<Key>(i);
    return std::nullopt;
}

std::string_view key_name(Key key) {
    return kNames[static_cast<std::size_t>(key)];
}

Keyboard::Keyboard(engine::Engine& engine) {
    frame_end_ = engine.add_frame_end_listener([this] {
        // Held keys stay held; only the edges last a single frame. A key pressed and released
        // between two frames still shows both edges.
        down_.fill(false);
        up_.fill(false);
    });
}

void Keyboard::press(Key key) {
    if (held_[index(key)]) return;  // auto-repeat is not a new press
    if (observer_) observer_(key, true);
    // The first filter to take the press ends the loop. The key is then not marked held, so its
    // later release is ignored too.
    for (auto& [id, filter] : filters_)
        if (filter(key)) return;
    held_[index(key)] = true;
    down_[index(key)] = true;
}

void Keyboard::release(Key key) {
    if (!held_[index(key)]) return;
    if (observer_) observer_(key, false);
    held_[index(key)] = false;
    up_[index(key)] = true;
}

int Keyboard::add_press_filter(std::function<bool(Key)> filter) {
    filters_.emplace_back(next_filter_id_, std::move(filter));
    return next_filter_id_++;
}

void Keyboard::remove_press_filter(int id) {
    std::erase_if(filters_, [id](const auto& entry) { return entry.first == id; });
}

void Keyboard::release_all() {
    // Going through release gives the up edges and observer calls that single releases would give.
    for (std::size_t i = 0; i < kCount; ++i)
        if (held_[i]) release(static_cast<Key>(i));
}

}  // namespace limo::media

#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/engine/subscription.h"

namespace limo::engine {
class Engine;
}

namespace limo::media {

enum class Key { Escape, F5, W, A, S, D, E, Up, Down, Left, Right, Space, Return, P, R, Count };

// Parses a key name as scripts write it ("escape", "f5", "w", "up", "space", ...).
std::optional<Key> key_from_name(std::string_view name);
std::string_view key_name(Key key);

// Keyboard state: held keys, and which went down or up during the current frame. Fed by the runner or the
// window between frames; the edges are cleared at the end of every frame.
class Keyboard {
  public:
    explicit Keyboard(engine::Engine& engine);

    bool held(Key key) const { return held_[index(key)]; }
    bool went_down(Key key) const { return down_[index(key)]; }
    bool went_up(Key key) const { return up_[index(key)]; }

    void press(Key key);
    void release(Key key);
    void release_all();

    // Told of every press and release that changes a key, before any filter sees it (a recording of the run).
    void set_observer(std::function<void(Key key, bool down)> observer) { observer_ = std::move(observer); }

    // Something on top of the whole game (a full-screen ad) can take key presses first: the filter returns
    // true when it took the press, and the game then never sees it. Returns an id for remove_press_filter.
    int add_press_filter(std::function<bool(Key)> filter);
    void remove_press_filter(int id);

  private:
    static std::size_t index(Key key) { return static_cast<std::size_t>(key); }
    static constexpr std::size_t kCount = static_cast<std::size_t>(Key::Count);
    std::array<bool, kCount> held_{};
    std::array<bool, kCount> down_{};
    std::array<bool, kCount> up_{};
    std::vector<std::pair<int, std::function<bool(Key)>>> filters_;
    int next_filter_id_ = 1;
    std::function<void(Key, bool)> observer_;
    // Last, so the listener goes before the members it uses.
    engine::Subscription frame_end_;
};

}  // namespace limo::media

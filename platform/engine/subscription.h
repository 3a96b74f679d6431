#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace limo::engine {

// Listeners run in the order they subscribed. One added while the list runs waits for the next run; one
// removed while the list runs is skipped if it has not run yet.
class ListenerList {
  public:
    std::uint64_t add(std::function<void()> fn);
    void remove(std::uint64_t id);
    void run();
    std::size_t size() const;

  private:
    struct Entry {
        std::uint64_t id;
        std::function<void()> fn;  // empty once removed
    };
    std::vector<Entry> entries_;
    std::uint64_t next_id_ = 1;
    int running_ = 0;
};

// Owns one listener: dropping it (or calling reset) removes the listener. It may outlive the list.
class [[nodiscard]] Subscription {
  public:
    Subscription() = default;
    Subscription(std::weak_ptr<ListenerList> list, std::uint64_t id) : list_(std::move(list)), id_(id) {}
    Subscription(Subscription&& other) noexcept { *this = std::move(other); }
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            reset();
            list_ = std::move(other.list_);
            id_ = std::exchange(other.id_, 0);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { reset(); }

    void reset() {
        if (auto list = list_.lock(); list && id_) list->remove(id_);
        list_.reset();
        id_ = 0;
    }
    explicit operator bool() const { return id_ != 0 && !list_.expired(); }

  private:
    std::weak_ptr<ListenerList> list_;
    std::uint64_t id_ = 0;
};

inline std::uint64_t ListenerList::add(std::function<void()> fn) {
    entries_.push_back({next_id_, std::move(fn)});
    return next_id_++;
}

inline void ListenerList::remove(std::uint64_t id) {
    for (auto& e : entries_)
        if (e.id == id) e.fn = nullptr;
    if (running_ == 0) std::erase_if(entries_, [](const Entry& e) { return !e.fn; });
}

inline void ListenerList::run() {
    ++running_;
    // By index and up to the count at the start: a listener may add or remove listeners.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (!entries_[i].fn) continue;
        auto fn = entries_[i].fn;  // a copy: the listener may remove itself while it runs
        fn();
    }
    if (--running_ == 0) std::erase_if(entries_, [](const Entry& e) { return !e.fn; });
}

inline std::size_t ListenerList::size() const {
    std::size_t n = 0;
    for (const auto& e : entries_)
        if (e.fn) ++n;
    return n;
}

}  // namespace limo::engine

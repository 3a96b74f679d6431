#pragma once

#include <memory>

namespace limo::engine {

// A reference that outlives its target safely: it reads as absent once the target's object is destroyed.
// Made from a GameObject or a component (see GameObject::handle and weak()).
template <class T>
class Weak {
  public:
    Weak() = default;
    Weak(std::weak_ptr<const void> alive, T* target) : alive_(std::move(alive)), target_(target) {}

    T* get() const { return alive_.expired() ? nullptr : target_; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() { *this = {}; }

  private:
    std::weak_ptr<const void> alive_;
    T* target_ = nullptr;
};

}  // namespace limo::engine

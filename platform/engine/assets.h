#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace limo::engine {

// Cached assets by key. Whoever holds the shared pointer keeps the asset; release_unused drops the rest.
class AssetCache {
  public:
    // The cached asset under `key`, loading it with `load` the first time (or after it was released).
    template <class T>
    std::shared_ptr<T> get(const std::string& key, const std::function<std::shared_ptr<T>()>& load) {
        auto it = entries_.find(key);
        if (it != entries_.end())
            if (auto typed = std::static_pointer_cast<T>(it->second)) return typed;
        auto asset = load();
        entries_[key] = asset;
        return asset;
    }
    bool contains(const std::string& key) const { return entries_.count(key) != 0; }
    std::size_t size() const { return entries_.size(); }
    // Drops every cached asset that nothing outside the cache holds; returns how many went.
    std::size_t release_unused();

  private:
    std::map<std::string, std::shared_ptr<void>> entries_;
};

}  // namespace limo::engine

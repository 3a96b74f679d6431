/*
 * Drops the entries whose use count is 1, the cache's own reference.
 */
#include "platform/engine/assets.h"

namespace limo::engine {

std::size_t AssetCache::release_unused() {
    return std::erase_if(entries_, [](const auto& entry) { return entry.second.use_count() == 1; });
}

}  // namespace limo::engine

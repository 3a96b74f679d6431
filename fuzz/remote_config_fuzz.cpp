// A remote configuration response, twice: as the body a fetch receives, and as the cache file a fetch
// falls back to when the address cannot be reached; then every typed read of every key it holds.
#include <cstdint>
#include <functional>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/adnet/remote_config.h"
#include "platform/engine/log.h"

namespace {

void read_everything(const limo::adnet::RemoteConfig& config) {
    for (const char* key : {"ads_on", "interstitial_interval", "banner_unit", "", "\xff"}) {
        config.get_bool(key, false);
        config.get_int(key, 7);
        config.get_float(key, 0.5f);
        config.get_string(key, "fallback");
    }
    if (!config.values().is_object()) return;
    for (const auto& [key, value] : config.values().items()) {
        config.get_bool(key, true);
        config.get_int(key, -1);
        config.get_float(key, 1.5f);
        config.get_string(key, {});
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace limo;
    fuzz::clear_scratch();
    const auto body = fuzz::scratch_dir() / "response.json";
    const auto cache = fuzz::scratch_dir() / "cache" / "remote-config.json";
    fuzz::write_file(body, fuzz::as_text(data, size));
    engine::Log log;
    auto run_now = [](std::function<void()> fn) { fn(); };

    adnet::RemoteConfigOptions served;
    served.url = adnet::file_url(body);
    adnet::RemoteConfig remote(served, run_now, log);
    remote.fetch_now({}, {});
    read_everything(remote);

    std::filesystem::create_directories(cache.parent_path());
    fuzz::write_file(cache, fuzz::as_text(data, size));
    adnet::RemoteConfigOptions offline;
    offline.url = adnet::file_url(fuzz::scratch_dir() / "missing.json");
    offline.cache_file = cache;
    adnet::RemoteConfig cached(offline, run_now, log);
    cached.fetch_now({}, {});
    read_everything(cached);
    return 0;
}

// The gameplay scene's map data: the loader either gives a map or throws std::runtime_error naming the
// fault; the checks run on whatever it gives.
#include <cstdint>
#include <stdexcept>

#include "fuzz/fuzz_support.h"
#include "scenes/gameplay_map.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace limo::scenes;
    GameplayMap map;
    try {
        map = parse_gameplay_map(limo::fuzz::as_text(data, size));
    } catch (const std::runtime_error&) {
        return 0;
    }
    check_gameplay_map(map);
    roads_connected(map);
    for (const auto& place : map.player_spawns) on_open_road(map, place.position);
    for (const char* name : kWalkerNames) map.walker(name);
    return 0;
}

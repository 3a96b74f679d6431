// A stored settings file as found on disk, damaged in any way: opening it either reads it or moves it aside
// with a log line and starts afresh; reads and a write work on whatever was opened, and it opens again.
#include <cstdint>
#include <string_view>

#include "frontend/progress.h"
#include "fuzz/fuzz_support.h"
#include "platform/engine/log.h"
#include "platform/engine/prefs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace limo;
    fuzz::clear_scratch();
    const auto file = fuzz::scratch_dir() / "prefs.db";
    fuzz::write_file(file, fuzz::as_text(data, size));
    engine::Log log;
    {
        engine::Prefs prefs(file, log);
        for (std::string_view key : {frontend::kLevelKey, frontend::kUnlockKey, std::string_view("Sound"),
                                     std::string_view("start"), std::string_view("")}) {
            prefs.get(key);
            prefs.get_int(key);
            prefs.get_float(key);
            prefs.get_string(key);
        }
        prefs.set_int(frontend::kLevelKey, 3);
        prefs.set_string("Name", "limo");
    }
    engine::Prefs again(file, log);
    again.get_int(frontend::kLevelKey);
    return 0;
}

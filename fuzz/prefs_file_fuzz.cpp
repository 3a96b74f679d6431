// A stored settings file as found on disk, damaged in any way: opening it either reads it or moves it aside
// with a log line and starts afresh; reads and a write work on whatever was opened, and it opens again.
#include <cstdint>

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
        for (const char* key : {"Level", "Unlock", "Sound", "start", ""}) {
            prefs.get(key);
            prefs.get_int(key);
            prefs.get_float(key);
            prefs.get_string(key);
        }
        prefs.set_int("Level", 3);
        prefs.set_string("Name", "limo");
    }
    engine::Prefs again(file, log);
    again.get_int("Level");
    return 0;
}

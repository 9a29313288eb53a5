// prefs.json: the reader, then every kept value read back the way the game reads it.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/io/PrefsInternal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> dropped;
    nlohmann::ordered_json values;
    try {
        values = engine::prefs_internal::Parse(text, dropped);
    } catch (const std::runtime_error&) {
        return 0;
    }
    for (auto& [key, v] : values.items()) {
        if (v.is_number_integer())
            (void)v.get<int>();
        else if (!v.is_string())
            __builtin_trap();  // only ints and strings are kept
    }
    (void)values.dump();
    return 0;
}

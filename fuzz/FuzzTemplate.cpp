// Template files: the input is assets/templates/Fuzz.json, loaded (checked) and instantiated
// twice into a running game, which then plays a few frames.
#include <cstddef>
#include <cstdint>

#include "FuzzWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::WriteAsset("templates/Fuzz.json", data, size);
    fuzz::RunGame("FuzzEmpty", [] {
        engine::Instantiate("Fuzz");
        engine::Instantiate("Fuzz");
    });
    return 0;
}

// Scene files: the input is assets/scenes/Fuzz.json, booted as the first scene and played for a
// few frames.
#include <cstddef>
#include <cstdint>

#include "FuzzWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::WriteAsset("scenes/Fuzz.json", data, size);
    fuzz::RunGame("Fuzz", [] {});
    return 0;
}

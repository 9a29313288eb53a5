#pragma once
#include <cstdint>

// Layer-mask queries (a mask has one bit per layer 0..31).
class LayerUtils {
public:
    LayerUtils() = delete;

    // Number of the lowest set bit (0..31), or -1 for an empty mask.
    static int32_t GetLayerFromMask(uint32_t aMask);
    // Whether the bit of `layer` is set; the layer is taken modulo 32, as a shift count is.
    static bool Contains(uint32_t mask, int32_t layer);
};

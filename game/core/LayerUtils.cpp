/*
 * Answers layer-mask queries with bit arithmetic; layer 33 tests the same bit as 1.
 */
#include "game/core/LayerUtils.h"

#include <bit>

int32_t LayerUtils::GetLayerFromMask(uint32_t aMask) { return aMask == 0 ? -1 : std::countr_zero(aMask); }

bool LayerUtils::Contains(uint32_t mask, int32_t layer) {
    uint32_t bit = 1u << (uint32_t(layer) & 31u);
    return (mask | bit) == mask;
}

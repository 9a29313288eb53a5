#pragma once
#include <cstdint>

// A data asset holding one editable value.
class IntObject {
public:
    int32_t Value = 0;
};

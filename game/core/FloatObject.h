#pragma once

// A data asset holding one editable value.
class FloatObject {
public:
    float Value = 0;
};

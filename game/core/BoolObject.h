#pragma once

// A data asset holding one editable value.
class BoolObject {
public:
    bool Value = false;
};

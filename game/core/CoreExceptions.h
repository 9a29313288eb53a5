#pragma once
#include <stdexcept>

// A call that is not valid in the object's current state (for example a key that already exists).
class InvalidOperationException : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// A lookup of a key that is not present.
class KeyNotFoundException : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

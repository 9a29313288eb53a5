#pragma once
// Floats to and from text in one place: the web toolchain's libc++ 13 has no float from_chars/to_chars.
#include <string>
#include <string_view>

namespace engine {

// Reads all of text as one number the way std::from_chars does (no '+', no spaces, no hex prefix).
// False, with out untouched, when text is not exactly one number or is out of range.
bool ParseFloat(std::string_view text, float& out);
bool ParseFloat(std::string_view text, double& out);
// The shortest text that reads back as exactly value.
std::string FormatFloat(float value);

}  // namespace engine

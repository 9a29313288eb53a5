#pragma once
// The reader of prefs.json, apart from the file, for tests and the fuzz target.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine::prefs_internal {

// The largest prefs.json read.
inline constexpr size_t maxFileBytes = size_t(1) << 20;

// Reads the settings object: integers that fit an int and strings are kept; every other value
// is dropped and its key named in `dropped`. Throws std::runtime_error when the text is not a
// JSON object.
nlohmann::ordered_json Parse(const std::string& text, std::vector<std::string>& dropped);

}  // namespace engine::prefs_internal

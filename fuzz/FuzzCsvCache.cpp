// The compact cache reader on any bytes: no crash, rows never wider than the header, keys unique.
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_set>

#include "engine/core/Log.h"
#include "game/data/CSVLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Log::muteStderr = true;
    std::string text(reinterpret_cast<const char*>(data), size);
    size_t headerCells = 1;
    for (size_t at = 0; (at = text.find("\u2551", at)) != std::string::npos && at < text.find("\u2588"); at += 3) ++headerCells;
    for (const CSVData& row : CSVLoader::LoadFromBinary(text)) {
        if (row.size() > headerCells) __builtin_trap();
        std::unordered_set<std::string> keys;
        for (size_t i = 0; i < row.size(); ++i)
            if (row.key(i).empty() || !keys.insert(row.key(i)).second) __builtin_trap();
    }
    return 0;
}

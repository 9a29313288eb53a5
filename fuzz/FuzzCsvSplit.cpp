// The CSV splitter against a plain byte-by-byte reading of its rule (a separator splits when an
// even number of quotes follow it), for lines and for the cells of each line; then the whole parse.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "game/data/CSVLoader.h"
#include "game/data/CsvSplitter.h"

namespace {

std::vector<std::string_view> Reference(std::string_view text, char separator) {
    std::vector<bool> evenAfter(text.size() + 1, true);
    for (size_t i = text.size(); i-- > 0;) evenAfter[i] = evenAfter[i + 1] != (text[i] == '"');
    std::vector<std::string_view> pieces;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == separator && evenAfter[i + 1]) {
            pieces.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    pieces.push_back(text.substr(start));
    return pieces;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Log::muteStderr = true;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> lines = Reference(text, '\n');
    if (csv::SplitLines(text) != lines) __builtin_trap();
    size_t k = 0;
    std::vector<std::string_view> cells;
    csv::ForEachLine(text, [&](std::string_view line, bool lineOdd) {
        if (k >= lines.size() || line != lines[k++]) __builtin_trap();
        csv::SplitCells(line, lineOdd, cells);
        if (cells != Reference(line, ',')) __builtin_trap();
    });
    if (k != lines.size()) __builtin_trap();
    CSVLoader::ParseCsv(std::string(text));
    return 0;
}

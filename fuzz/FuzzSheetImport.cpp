// The worksheet importer on any response text: no crash; when it takes the response, what its
// compact cache reads back is the sheet's own values, worked out here from the parsed JSON.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "game/data/CSVLoader.h"
#include "game/data/CsvSplitter.h"

namespace {

// The table the sheet describes, by the importer's rules, or false when the check does not apply
// (cells that are not strings, or that hold the cache's own marks, which it cannot keep).
bool Expected(const nlohmann::json& values, std::vector<std::vector<std::pair<std::string, std::string>>>& table) {
    for (const auto& row : values)
        for (const auto& cell : row) {
            if (!cell.is_string()) return false;
            const std::string& s = cell.get_ref<const std::string&>();
            for (const char* mark : {"\u2248", "\u2551", "\u2588"})
                if (s.find(mark) != std::string::npos) return false;
        }
    // A first name opening with U+FEFF loses it in the file (it would read as a byte-order mark);
    // the name as written, after its trim, is what counts ("]]\uFEFFa" opens with one too).
    if (!values[0].empty() && csv::TrimCell(values[0][0].get_ref<const std::string&>()).rfind("\xEF\xBB\xBF", 0) == 0)
        return false;
    std::vector<std::string> keys;
    for (const auto& cell : values[0]) {
        std::string key(csv::TrimCell(cell.get<std::string>()));
        if (key.empty()) break;
        keys.push_back(key[0] == '*' ? std::string() : key);
    }
    for (size_t i = 1; i < values.size(); ++i) {
        const auto& cells = values[i];
        if (cells.empty()) continue;
        if (cells[0] == "" || cells[0] == "NULL") break;
        std::vector<std::pair<std::string, std::string>> row;
        for (size_t j = 0; j < keys.size() && j < cells.size(); ++j) {
            if (keys[j].empty()) continue;
            std::string value(csv::TrimCell(cells[j].get<std::string>()));
            bool found = false;
            for (auto& [k, v] : row)
                if (k == keys[j]) found = true, v = value;
            if (!found) row.emplace_back(keys[j], value);
        }
        table.push_back(row);
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Log::muteStderr = true;
    WorksheetResponse response{"Fuzz", std::string(reinterpret_cast<const char*>(data), size)};
    SheetConversion conv = CSVLoader::ConvertWorksheet(response);
    if (!conv.error.empty() || !conv.hasRows) return 0;

    nlohmann::json doc = nlohmann::json::parse(response.text, nullptr, false);
    if (doc.is_discarded() || !doc.contains("values")) __builtin_trap();  // the importer took it
    std::vector<std::vector<std::pair<std::string, std::string>>> expected;
    if (!Expected(doc["values"], expected)) return 0;

    std::vector<CSVData> back = CSVLoader::LoadFromBinary(CSVLoader::GetSaveString(conv.rows));
    // Without a single column the rows have nothing to write: none come back, and nothing is lost.
    bool noColumns = std::all_of(expected.begin(), expected.end(), [](const auto& row) { return row.empty(); });
    if (back.size() != expected.size() && !(noColumns && back.empty())) __builtin_trap();
    for (size_t r = 0; r < back.size(); ++r)
        for (const auto& [key, value] : expected[r])
            if (back[r][key] != value) __builtin_trap();
    return 0;
}

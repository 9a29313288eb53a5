#pragma once
// A table as plain (key, value) lists per row, for comparing with expected rows.
#include <string>
#include <utility>
#include <vector>

#include "game/data/CSVData.h"

using Rows = std::vector<std::vector<std::pair<std::string, std::string>>>;

inline Rows Entries(const std::vector<CSVData>& table) {
    Rows out;
    for (const CSVData& row : table) {
        out.emplace_back();
        for (size_t i = 0; i < row.size(); ++i) out.back().emplace_back(row.key(i), row.value(i));
    }
    return out;
}

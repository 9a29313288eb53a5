#pragma once
// How the cells of a table's lines map to its columns: each name once, in order of first
// occurrence, shared by every row; a repeated name's later cell overwrites the earlier one.
#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "game/data/CSVData.h"

class ColumnPlan {
public:
    // skipEmpty: cells under an empty name are left out (else "" is a name like any other).
    template <class Names>
    ColumnPlan(const Names& names, bool skipEmpty) {
        std::vector<std::string> unique;
        std::unordered_map<std::string_view, std::pair<size_t, int>> seen;  // name -> column, occurrences
        slot_.reserve(names.size());
        for (std::string_view n : names) {
            if (skipEmpty && n.empty()) {
                slot_.push_back(CsvColumns::npos);
                continue;
            }
            auto [it, added] = seen.try_emplace(n, unique.size(), 0);
            if (added) unique.emplace_back(n);
            if (++it->second.second == 2) repeated.emplace_back(n);
            slot_.push_back(it->second.first);
        }
        columns = std::make_shared<CsvColumns>(std::move(unique));
    }

    std::shared_ptr<CsvColumns> columns;
    std::vector<std::string> repeated;  // names that occur more than once, each once

    size_t width() const { return slot_.size(); }
    // A fresh row over the shared columns.
    CSVData NewRow(size_t cells) const {
        CSVData row(columns);
        row.Reserve(std::min(cells, columns->names().size()));
        return row;
    }
    // Stores the value of cell j (j below width()); cells must come in order from 0.
    void Put(CSVData& row, size_t j, std::string_view value) const {
        size_t s = slot_[j];
        if (s == row.size())
            row.AppendValue(value);
        else if (s < row.size())
            row.value(s).assign(value);
    }

    // The value row holds for cell j's column (row over the same columns), or null.
    const std::string* ValueOf(const CSVData& row, size_t j) const {
        size_t s = slot_[j];
        return s < row.size() ? &row.value(s) : nullptr;
    }

private:
    std::vector<size_t> slot_;  // per cell: its column, or npos when left out
};

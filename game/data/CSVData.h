#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Column names shared by the rows of one table, with a look-up index for wide tables.
class CsvColumns {
public:
    explicit CsvColumns(std::vector<std::string> names);
    const std::vector<std::string>& names() const { return names_; }
    // Position of the name, or npos.
    size_t Find(std::string_view name) const;
    static constexpr size_t npos = size_t(-1);
    // Adds a name at the end (only while one row owns the list).
    void Append(std::string name);

private:
    std::vector<std::string> names_;
    std::unordered_map<std::string, size_t> index_;  // only for wide tables
};

// One table row: column name -> text value, keys kept in the order they were first added. Rows a
// loader builds share one column list; a row that gains a key of its own gets its own list.
class CSVData {
public:
    CSVData() = default;
    // A row over shared columns, holding no value yet (see AppendValue).
    explicit CSVData(std::shared_ptr<CsvColumns> columns) : columns_(std::move(columns)) {}

    // The column names, in the order they were added.
    std::vector<std::string> GetKeys() const;
    // Adds the key, or overwrites its value (the key keeps its place).
    void Set(std::string_view key, std::string value);
    bool ContainsKey(std::string_view key) const { return IndexOf(key) != CsvColumns::npos; }
    // The value, or the empty string when the key is absent.
    const std::string& operator[](std::string_view key) const;
    // The value, or null when the key is absent; valid until the row changes.
    const std::string* GetData(std::string_view key) const;

    size_t size() const { return values_.size(); }
    bool empty() const { return values_.empty(); }
    const std::string& key(size_t i) const { return columns_->names()[i]; }
    const std::string& value(size_t i) const { return values_[i]; }
    std::string& value(size_t i) { return values_[i]; }
    // The value of the next of the shared columns (loaders fill rows column by column).
    void AppendValue(std::string value) { values_.push_back(std::move(value)); }
    void AppendValue(std::string_view value) { values_.emplace_back(value); }
    void Reserve(size_t n) { values_.reserve(n); }

    bool operator==(const CSVData& o) const;

private:
    size_t IndexOf(std::string_view key) const;

    // Never changed while shared: a row adding a key to a shared list first copies it.
    std::shared_ptr<CsvColumns> columns_;
    // values_[i] belongs to columns_->names()[i]; the row holds the first size() columns.
    std::vector<std::string> values_;
};

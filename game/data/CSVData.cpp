/*
 * Stores a row as values only; the names sit in a column list that many rows can share, and
 * position pairs the two. Look-ups go from name to position to value, and a position past the
 * row's own values counts as absent. Setting a key outside the shared order moves the row onto a
 * list of its own, so other rows keep theirs unchanged.
 */
#include "game/data/CSVData.h"

namespace {
// Below this many columns a linear search beats hashing the key.
constexpr size_t kIndexedFrom = 24;
}  // namespace

CsvColumns::CsvColumns(std::vector<std::string> names) : names_(std::move(names)) {
    if (names_.size() < kIndexedFrom) return;
    index_.reserve(names_.size() * 2);
    // emplace keeps the first position of a repeated name, which is also what the linear search
    // returns.
    for (size_t i = 0; i < names_.size(); ++i) index_.emplace(names_[i], i);
}

void CsvColumns::Append(std::string name) {
    names_.push_back(std::move(name));
    if (!index_.empty()) {
        index_.emplace(names_.back(), names_.size() - 1);
    } else if (names_.size() >= kIndexedFrom) {
        index_.reserve(names_.size() * 2);
        for (size_t i = 0; i < names_.size(); ++i) index_.emplace(names_[i], i);
    }
}

size_t CsvColumns::Find(std::string_view name) const {
    if (!index_.empty()) {
        auto it = index_.find(std::string(name));
        return it == index_.end() ? npos : it->second;
    }
    for (size_t i = 0; i < names_.size(); ++i)
        if (names_[i] == name) return i;
    return npos;
}

std::vector<std::string> CSVData::GetKeys() const {
    if (!columns_) return {};
    return std::vector<std::string>(columns_->names().begin(), columns_->names().begin() + long(values_.size()));
}

size_t CSVData::IndexOf(std::string_view key) const {
    if (!columns_) return CsvColumns::npos;
    size_t i = columns_->Find(key);
    // The list may name more columns than this row has filled: with 5 names and 3 values, position
    // 4 is absent. npos is the largest size_t, so a failed search fails the same test.
    return i < values_.size() ? i : CsvColumns::npos;
}

const std::string* CSVData::GetData(std::string_view key) const {
    size_t i = IndexOf(key);
    return i == CsvColumns::npos ? nullptr : &values_[i];
}

const std::string& CSVData::operator[](std::string_view key) const {
    static const std::string empty;
    const std::string* v = GetData(key);
    return v ? *v : empty;
}

void CSVData::Set(std::string_view key, std::string value) {
    if (size_t i = IndexOf(key); i != CsvColumns::npos) {
        values_[i] = std::move(value);
        return;
    }
    // The next shared column: the row still shares its list.
    if (columns_ && values_.size() < columns_->names().size() && columns_->names()[values_.size()] == key) {
        values_.push_back(std::move(value));
        return;
    }
    // A key of this row's own: extend a list only this row holds, else a copy of the used part.
    if (!columns_ || columns_.use_count() > 1 || columns_->names().size() != values_.size())
        columns_ = std::make_shared<CsvColumns>(GetKeys());
    // The list is now exclusive and exactly as long as values_, so the new name and the value
    // pushed next share one position.
    columns_->Append(std::string(key));
    values_.push_back(std::move(value));
}

bool CSVData::operator==(const CSVData& o) const {
    if (values_ != o.values_) return false;
    for (size_t i = 0; i < size(); ++i)
        if (key(i) != o.key(i)) return false;
    return true;
}

// The authoring side of CSVLoader: a downloaded worksheet becomes table rows and cache files.
#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "game/data/CSVLoader.h"
#include "game/data/ColumnPlan.h"
#include "game/data/CsvSplitter.h"
#include "game/data/TextRepair.h"

namespace {

using Json = nlohmann::json;
using SheetRows = std::vector<std::vector<std::string>>;

// A worksheet response is three levels deep; anything far deeper is not one.
constexpr int kMaxDepth = 64;
constexpr size_t kMaxNameBytes = 200;  // leaves room for "Binary.bytes" in a 255-byte file name

// Reads the "values" rows of a response as it is parsed, refusing anything that is not an array
// of rows of scalar cells. Other members of the object are skipped whatever they hold.
class ValuesReader : public nlohmann::json_sax<Json> {
public:
    SheetRows rows;
    std::string error;

    bool null() override {
        // "values": null is no rows at all; a null cell is an empty one.
        if (depth_ == 1 && nextIsValues_) {
            nextIsValues_ = false;
            rows.clear();
            return true;
        }
        return Scalar("");
    }
    bool boolean(bool v) override { return Scalar(v ? "true" : "false"); }
    bool number_integer(number_integer_t v) override { return Scalar(std::to_string(v)); }
    bool number_unsigned(number_unsigned_t v) override { return Scalar(std::to_string(v)); }
    bool number_float(number_float_t, const string_t& text) override { return Scalar(text); }
    bool string(string_t& v) override { return Scalar(std::move(v)); }
    bool binary(binary_t&) override { return Fail("it holds binary data"); }
    bool key(string_t& k) override {
        if (depth_ == 1) nextIsValues_ = k == "values";
        return true;
    }
    bool start_object(std::size_t) override {
        if (depth_ == 0) return Enter();
        if (InValues()) return Fail(depth_ == 2 ? RowName() + " is not an array" : CellName() + " is not a text");
        if (depth_ == 1 && nextIsValues_) return Fail("its \"values\" member is not an array");
        return Enter();
    }
    bool end_object() override { return Leave(); }
    bool start_array(std::size_t) override {
        if (depth_ == 0) return Fail("it is not a JSON object");
        if (depth_ == 1 && nextIsValues_) {
            nextIsValues_ = false;
            inValues_ = true;
            rows.clear();  // a repeated "values" member: the last one counts, as a JSON reader keeps it
        } else if (InValues() && depth_ == 2) {
            rows.emplace_back();
        } else if (InValues()) {
            return Fail(CellName() + " is not a text");
        }
        return Enter();
    }
    bool end_array() override {
        if (depth_ == 2 && inValues_) inValues_ = false;
        return Leave();
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
        // The library's text starts with its own tag in brackets; the rest is the reason.
        std::string what = e.what();
        size_t tagEnd = what.find("] ");
        return Fail(tagEnd == std::string::npos ? what : what.substr(tagEnd + 2));
    }

private:
    bool InValues() const { return inValues_ && depth_ >= 2; }
    std::string RowName() const { return "row " + std::to_string(rows.size() + 1) + " of \"values\""; }
    std::string CellName() const {
        return "cell " + std::to_string(rows.back().size() + 1) + " of row " + std::to_string(rows.size()) + " of \"values\"";
    }
    bool Scalar(std::string text) {
        if (depth_ == 0) return Fail("it is not a JSON object");
        if (depth_ == 1 && nextIsValues_) return Fail("its \"values\" member is not an array");
        if (InValues() && depth_ == 2) return Fail(RowName() + " is not an array");
        if (InValues() && depth_ == 3) rows.back().push_back(std::move(text));
        return true;
    }
    bool Enter() { return ++depth_ <= kMaxDepth || Fail("it is nested too deeply"); }
    bool Leave() {
        --depth_;
        return true;
    }
    bool Fail(std::string why) {
        if (error.empty()) error = std::move(why);
        return false;
    }

    int depth_ = 0;
    bool nextIsValues_ = false;
    bool inValues_ = false;
};

std::string Trimmed(std::string_view cell) { return std::string(csv::TrimCell(cell)); }

std::string Join(const std::vector<std::string>& texts, std::string_view glue) {
    std::string out;
    for (size_t i = 0; i < texts.size(); ++i) out += (i ? std::string(glue) : "") + texts[i];
    return out;
}

// The header's columns as rows use them: trimmed, up to the first empty one, starred ones marked
// so that they are skipped (an empty name).
std::vector<std::string> Columns(const std::vector<std::string>& header) {
    std::vector<std::string> keys;
    for (const std::string& cell : header) {
        std::string key = Trimmed(cell);
        if (key.empty()) break;
        keys.push_back(key[0] == '*' ? std::string() : key);
    }
    return keys;
}

// Rows below the header, each value written as "≈" when it equals the same column's value in the
// stored row above (what a reader rebuilds: a column that row lacks reads as empty).
std::vector<CSVData> StoredRows(const std::string& name, const SheetRows& sheet, const ColumnPlan& plan) {
    std::vector<CSVData> stored;
    CSVData above;
    size_t lostRepeats = 0, firstLost = 0;
    for (size_t i = 1; i < sheet.size(); ++i) {
        const std::vector<std::string>& cells = sheet[i];
        if (cells.empty()) continue;
        if (cells[0].empty() || cells[0] == "NULL") break;
        CSVData row = plan.NewRow(cells.size());  // the row's real values
        for (size_t j = 0; j < plan.width() && j < cells.size(); ++j) plan.Put(row, j, csv::TrimCell(cells[j]));
        CSVData compressed = plan.NewRow(row.size());
        for (size_t c = 0; c < row.size(); ++c) {
            const std::string& value = row.value(c);
            bool repeat = !stored.empty() && !value.empty() && c < above.size() && value == above.value(c);
            if (!stored.empty() && !repeat && value == CSVLoader::RepeatString && !lostRepeats++) firstLost = i + 1;
            compressed.AppendValue(repeat ? std::string(CSVLoader::RepeatString) : value);
        }
        above = std::move(row);
        stored.push_back(std::move(compressed));
    }
    if (lostRepeats)
        engine::Log::Error("Sheet " + name + ": " + std::to_string(lostRepeats) + " cells (the first in row " +
                           std::to_string(firstLost) + ") hold just \"\u2248\", which the compact cache reads as the value above");
    return stored;
}

}  // namespace

std::string CSVLoader::CheckWorksheetName(std::string_view name) {
    if (name.empty()) return "the worksheet name is empty";
    if (name.size() > kMaxNameBytes) return "the worksheet name is longer than " + std::to_string(kMaxNameBytes) + " bytes";
    if (name.find_first_of("/\\") != std::string_view::npos) return "a worksheet name cannot hold '/' or '\\'";
    if (name.find("..") != std::string_view::npos) return "a worksheet name cannot hold \"..\"";
    if (std::any_of(name.begin(), name.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; }))
        return "a worksheet name cannot hold control characters";
    std::string copy(name);
    if (csv::RepairText(copy).badSequences || copy.size() != name.size()) return "the worksheet name is not UTF-8 text";
    return {};
}

SheetConversion CSVLoader::ConvertWorksheet(const WorksheetResponse& response) {
    SheetConversion c;
    if (std::string why = CheckWorksheetName(response.worksheetName); !why.empty()) {
        c.error = why;
        return c;
    }
    c.path = "Data/" + response.worksheetName;
    ValuesReader reader;
    if (!Json::sax_parse(response.text, &reader) || !reader.error.empty()) {
        c.error = "the response is not a worksheet: " + (reader.error.empty() ? std::string("unreadable JSON") : reader.error);
        return c;
    }
    if (reader.rows.size() < 2) return c;
    c.hasRows = true;
    ColumnPlan plan(Columns(reader.rows[0]), true);
    if (!plan.repeated.empty()) engine::Log::Error("Duplicate columns found in sheet: " + Join(plan.repeated, ", "));
    c.rows = StoredRows(response.worksheetName, reader.rows, plan);
    return c;
}

SheetImport CSVLoader::ParseWebRequestResponse(const WorksheetResponse& response) {
    SheetConversion c = ConvertWorksheet(response);
    SheetImport result;
    result.error = c.error;
    result.hasRows = c.hasRows;
    if (!c.error.empty())
        engine::Log::Error("Worksheet " + response.worksheetName + ": " + c.error + "; nothing written");
    else if (!c.hasRows)
        engine::Log::Warning("Worksheet " + response.worksheetName + " has no rows below its header; nothing written");
    else
        result.files = SaveToBinary(c.path, c.rows);
    return result;
}

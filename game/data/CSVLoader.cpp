/*
 * Loads tables from a compact cache or from CSV text, keeps them in memory by path, and writes the
 * compact and the readable text forms. LoadMultipleAsync looks in memory, then for the compact
 * resource, then for a file on disk, then for a text resource, and hands the result to the
 * callback. GetCsvSheet only finds what such a load has cached, so a load must finish first. Both
 * parsers repair the text, take the first line as the header and let a ColumnPlan place the cells
 * of later lines. GetSaveString writes the layout that LoadFromBinary splits.
 */
#include "game/data/CSVLoader.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Context.h"
#include "engine/core/Log.h"
#include "engine/io/Application.h"
#include "engine/io/Resources.h"
#include "game/data/ColumnPlan.h"
#include "game/data/CsvSplitter.h"
#include "game/data/TextRepair.h"

namespace {

// The loader's tables, one set per engine.
struct CSVLoaderState : engine::EngineState {
    std::map<std::string, CsvTable> loadedCsv;
};

CSVLoaderState& State() { return engine::State<CSVLoaderState>(); }

#ifdef _WIN32
constexpr std::string_view kNewLine = "\r\n";
#else
constexpr std::string_view kNewLine = "\n";
#endif
constexpr std::string_view kRowRule = "--------------------------------------------------------------------";
// "≈" repeats can make a small cache expand into a huge table; past this the rest is left out.
constexpr size_t kMaxTableBytes = size_t(256) << 20;
// Charged per cell on top of its text, so that empty cells count towards the limit too: at 32
// bytes each, 8,388,608 empty cells reach 256 MiB.
constexpr size_t kCellOverhead = 32;

std::string Where(std::string_view source, std::string_view kind) {
    return source.empty() ? std::string(kind) : std::string(source);
}

// Repairs outside text before it is split; one error line when it was not UTF-8.
void Repair(std::string& text, std::string_view where) {
    csv::TextRepair r = csv::RepairText(text);
    if (r.badSequences)
        engine::Log::Error(std::string(where) + " is not UTF-8 text (from line " + std::to_string(r.firstBadLine) +
                           "): " + std::to_string(r.badSequences) + " malformed byte sequences read as U+FFFD");
}

// Pieces of text between separators, empty ones included.
void SplitAt(std::string_view text, std::string_view separator, std::vector<std::string_view>& out) {
    // The pieces are views into text, so text must outlive them and stay unchanged. Clearing lets
    // a caller reuse one vector for line after line. Empty text still yields one empty piece, so
    // out is never empty afterwards and LoadFromBinary can read lines[0] unchecked.
    out.clear();
    size_t start = 0;
    for (size_t at; (at = text.find(separator, start)) != std::string_view::npos; start = at + separator.size())
        out.push_back(text.substr(start, at - start));
    out.push_back(text.substr(start));
}

std::string JoinQuoted(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : ", ") + engine::Log::Quote(n);
    return out;
}

// Removes the cache's separators from a key or value, which the layout cannot hold.
bool StripSeparators(std::string& s) {
    bool changed = false;
    for (std::string_view sep : {CSVLoader::EntrySeparator, CSVLoader::LineSeparator})
        for (size_t at; (at = s.find(sep)) != std::string::npos; changed = true) s.erase(at, sep.size());
    return changed;
}

// The table a failed load hands to its callback.
CsvTable EmptyTable() { return std::make_shared<const std::vector<CSVData>>(); }

// Caches the table under the path unless a table is there already (two overlapping loads of one
// path): everyone then shares the first one. Returns the cached table.
CsvTable Cache(const std::string& path, std::vector<CSVData> rows) {
    auto [it, added] = State().loadedCsv.try_emplace(path);
    if (added) it->second = std::make_shared<const std::vector<CSVData>>(std::move(rows));
    return it->second;
}

void Deliver(const CSVLoader::OnLoadedCsv& callback, const CsvTable& table) {
    if (callback) callback(table);
}

CacheWrite WriteCacheFile(const std::string& file, const std::string& text) {
    CacheWrite w;
    std::string reason;
    if (engine::WriteFileAtomic(file, text, &reason)) {
        w.written.push_back(file);
    } else {
        engine::Log::Info(file + ": " + reason);
        w.failed.push_back(file + ": " + reason);
    }
    return w;
}

}  // namespace

// ---- writing ----

std::string CSVLoader::GetSaveString(const std::vector<CSVData>& dataList) {
    // Columns: the first row's, then any a later row adds (a short first row must not lose them).
    std::vector<std::string> columns;
    std::unordered_set<std::string> known;
    // Inserting into known tells whether a name is new, while columns keeps first-seen order: a
    // row with a, b and one with a, c give the columns a, b, c.
    for (const CSVData& row : dataList)
        for (size_t i = 0; i < row.size(); ++i)
            if (known.insert(row.key(i)).second) columns.push_back(row.key(i));

    bool stripped = false;
    std::string out;
    auto put = [&](std::string s) {
        if (s.find("\xE2\x95\x91") != std::string::npos || s.find("\xE2\x96\x88") != std::string::npos)
            stripped |= StripSeparators(s);
        out += s;
    };
    for (size_t c = 0; c < columns.size(); ++c) {
        if (c) out += EntrySeparator;
        put(columns[c]);
    }
    // The file never opens with a byte-order mark, which a reader would drop.
    if (out.rfind("\xEF\xBB\xBF", 0) == 0) {
        out.erase(0, 3);
        engine::Log::Error("The compact cache cannot start with U+FEFF; it was left out of the first column's name");
    }
    out += LineSeparator;
    for (const CSVData& row : dataList) {
        for (size_t c = 0; c < columns.size(); ++c) {
            // Rows usually hold the columns in order: no look-up then.
            bool inPlace = c < row.size() && row.key(c) == columns[c];
            // A column this row lacks is written as an empty cell, because operator[] gives the
            // empty string for an absent key; without it the later cells would shift left.
            put(inPlace ? row.value(c) : row[columns[c]]);
            // A separator follows every cell, the last one too, while the header has them only
            // between names. Columns a and b with values 1 and 2 give three pieces when the row
            // line is split: 1, 2 and an empty one.
            out += EntrySeparator;
        }
        out += LineSeparator;
    }
    if (stripped)
        engine::Log::Error("The compact cache cannot hold the characters \u2551 and \u2588; they were left out of the "
                           "names and values that held them");
    return out;
}

std::string CSVLoader::GetTxtString(const std::vector<CSVData>& data) {
    std::string out;
    for (const CSVData& row : data) {
        for (size_t i = 0; i < row.size(); ++i) {
            // A row with id 1 and an empty name gives "id: 1" and then, after a tab, "name:NULL";
            // only the first key has a space after its colon.
            out += i == 0 ? row.key(i) + ": " : "\t" + row.key(i) + ":";
            out += row.value(i).empty() ? std::string("NULL") : row.value(i);
            out += kNewLine;
        }
        out += kRowRule;
        out += kNewLine;
    }
    return out;
}

CacheWrite CSVLoader::SaveToBinary(const std::string& path, const std::vector<CSVData>& Data) {
    CacheWrite w = WriteCacheFile(engine::Application::dataPath() + "/Resources/" + path + "Binary.bytes",
                                  GetSaveString(Data));
    // The readable copy is attempted even when the compact write failed, and the merged result
    // lists both outcomes.
    CacheWrite txt = SaveToTxt(path, Data);
    w.written.insert(w.written.end(), txt.written.begin(), txt.written.end());
    w.failed.insert(w.failed.end(), txt.failed.begin(), txt.failed.end());
    return w;
}

CacheWrite CSVLoader::SaveToTxt(const std::string& path, const std::vector<CSVData>& data) {
    return WriteCacheFile(engine::Application::dataPath() + "/Editor Default Resources/" + path + ".txt",
                          GetTxtString(data));
}

// ---- reading ----

std::vector<CSVData> CSVLoader::LoadFromBinary(std::string text, std::string_view source) {
    std::string where = Where(source, "compact cache");
    Repair(text, where);
    std::vector<std::string_view> lines, names, cells;
    SplitAt(text, LineSeparator, lines);
    SplitAt(lines[0], EntrySeparator, names);
    ColumnPlan plan(names, true);
    if (!plan.repeated.empty())
        engine::Log::Error(where + " repeats the columns " + JoinQuoted(plan.repeated) + "; the later column's values are kept");

    std::vector<CSVData> rows;
    // firstLongLine is a 1-based line number, with 0 for none, and keeps the first hit so that a
    // table gives one message. bytes counts the cells after repeats are expanded: a 4-byte value
    // adds 36.
    size_t firstLongLine = 0, bytes = 0;
    for (size_t i = 1; i < lines.size(); ++i) {
        // The separator that ends the last row leaves an empty piece behind it, which must not
        // become a row.
        if (lines[i].empty()) continue;
        SplitAt(lines[i], EntrySeparator, cells);
        // Points at the last row kept, so a skipped empty line does not break a run of repeats.
        // The push_back below can move the rows, so the pointer is taken anew for each line.
        const CSVData* above = rows.empty() ? nullptr : &rows.back();
        CSVData row = plan.NewRow(cells.size());
        for (size_t j = 0; j < plan.width() && j < cells.size(); ++j) {
            std::string_view v = cells[j];
            // The first row has nothing above it: a "≈" there is its own value.
            if (above && v == RepeatString) {
                // The row above was stored with its own repeats already replaced, so one step up
                // is enough: 7, ≈, ≈ down a column reads as 7, 7, 7. Where the row above has no
                // value, the cell becomes empty.
                const std::string* up = plan.ValueOf(*above, j);
                v = up ? std::string_view(*up) : std::string_view();
            }
            bytes += v.size() + kCellOverhead;
            plan.Put(row, j, v);
        }
        // Every row line ends with a separator, so one empty piece past the header's width is normal.
        for (size_t j = names.size(); j < cells.size() && !firstLongLine; ++j)
            if (!cells[j].empty()) firstLongLine = i + 1;
        if (bytes > kMaxTableBytes) {
            // The limit is tested before push_back, so the row that crosses it is left out whole
            // and the rows before it are kept.
            engine::Log::Error(where + " expands beyond " + std::to_string(kMaxTableBytes >> 20) +
                               " MiB; the rows from line " + std::to_string(i + 1) + " on are left out");
            break;
        }
        rows.push_back(std::move(row));
    }
    if (firstLongLine)
        engine::Log::Error(where + ": line " + std::to_string(firstLongLine) +
                           " (and maybe others) has more cells than the header has columns; the extra cells are ignored");
    return rows;
}

std::vector<CSVData> CSVLoader::ParseCsv(std::string text, std::string_view source) {
    std::string where = Where(source, "CSV text");
    Repair(text, where);
    csv::RemoveCarriageReturns(text);
    // Each line is split into cells as soon as it is found, while it is still in the cache.
    std::optional<ColumnPlan> plan;
    std::vector<CSVData> rows;
    std::vector<std::string_view> cells;
    csv::ForEachLine(text, [&](std::string_view line, bool lineOdd) {
        csv::SplitCells(line, lineOdd, cells);
        // The first line handed over becomes the header, ahead of the empty-cell test below, and
        // produces no row.
        if (!plan) {
            plan.emplace(cells, false);
            if (!plan->repeated.empty())
                engine::Log::Warning(where + " repeats the columns " + JoinQuoted(plan->repeated) +
                                     "; the later column's values are kept");
            return;
        }
        // A line whose first cell is empty is skipped whole, even when later cells hold text; the
        // test sees the cell before TrimCell.
        if (cells.empty() || cells[0].empty()) return;
        CSVData row = plan->NewRow(cells.size());
        for (size_t j = 0; j < plan->width() && j < cells.size(); ++j) plan->Put(row, j, csv::TrimCell(cells[j]));
        rows.push_back(std::move(row));
    });
    return rows;
}

// ---- run-time loading ----

engine::Routine CSVLoader::LoadMultipleAsync(std::string i_path, OnLoadedCsv i_loadedCallback) {
    if (auto it = State().loadedCsv.find(i_path); it != State().loadedCsv.end()) {
        Deliver(i_loadedCallback, it->second);
        co_return;
    }

    engine::ResourceRequest binary = engine::Resources::LoadAsync(i_path + "Binary");
    co_await engine::WaitUntil([&binary] { return binary.isDone() || binary.progress() >= 1; });
    if (!binary.isDone()) co_await engine::WaitForEndOfFrame();
    // An error on the compact resource ends the load without trying the CSV text; only a request
    // with neither error nor asset falls through to it. The empty table is not cached, so a later
    // call tries again.
    if (!binary.error().empty()) {
        engine::Log::Error(binary.error());
        engine::Log::Error("FATAL ERROR READING BINARY FILE");
        Deliver(i_loadedCallback, EmptyTable());
        co_return;
    }
    if (std::shared_ptr<engine::TextAsset> asset = binary.asset()) {
        std::vector<CSVData> rows = LoadFromBinary(std::move(asset->text), i_path + "Binary");
        binary = {};  // releases the resource
        // Cached before the callback runs, so that the callback finds it with GetCsvSheet.
        Deliver(i_loadedCallback, Cache(i_path, std::move(rows)));
        co_return;
    }

    std::string text;
    std::error_code ec;
    // With the error_code overload, a path that does not exist or cannot be examined gives false
    // instead of throwing, and the load goes on to the text resource.
    if (std::filesystem::is_regular_file(i_path, ec)) {
        if (!engine::ReadFile(i_path, text)) {
            engine::Log::Error(i_path + " cannot be loaded.");
            Deliver(i_loadedCallback, EmptyTable());
            co_return;
        }
    } else {
        engine::ResourceRequest csvText = engine::Resources::LoadAsync(i_path);
        co_await engine::WaitUntil([&csvText] { return csvText.isDone() || csvText.progress() >= 1; });
        if (!csvText.isDone()) co_await engine::WaitForEndOfFrame();
        std::shared_ptr<engine::TextAsset> asset = csvText.asset();
        // This was the last source, so the load fails here. The callback still gets an empty
        // table, so its caller is not left waiting.
        if (!asset) {
            if (!csvText.error().empty()) engine::Log::Error(csvText.error());
            engine::Log::Error(i_path + " cannot be loaded.");
            Deliver(i_loadedCallback, EmptyTable());
            co_return;
        }
        text = std::move(asset->text);
    }
    Deliver(i_loadedCallback, Cache(i_path, ParseCsv(std::move(text), i_path)));
}

CsvTable CSVLoader::GetCsvSheet(const std::string& path) {
    // Never starts a load: a path not cached yet, or one whose load failed, gives null and puts
    // the path in the error log.
    if (auto it = State().loadedCsv.find(path); it != State().loadedCsv.end()) return it->second;
    engine::Log::Error(path);
    return nullptr;
}

// Drops only the loader's own references: tables already handed out stay alive with their holders.
// A load still running can cache its table afterwards.
void CSVLoader::ClearCache() { State().loadedCsv.clear(); }

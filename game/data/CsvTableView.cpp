/*
 * Waits for the loading component, then fills the text widget once from the shared table cache.
 */
#include "game/data/CsvTableView.h"

#include "game/data/CSVLoader.h"

void CsvTableView::Start() { StartRoutine(ShowWhenLoaded()); }

engine::Routine CsvTableView::ShowWhenLoaded() {
    // Without a source the wait ends at once, and the text may read "not loaded".
    co_await engine::WaitUntil([this] { return !source || source->loadingFinished; });
    if (text) text->text = Describe(path, maxRows);
}

std::string CsvTableView::Describe(const std::string& path, int maxRows) {
    CsvTable table = CSVLoader::GetCsvSheet(path);
    if (!table) return "<b>" + path + "</b>\nnot loaded";
    std::string out = "<b>" + path + "</b>   <color=#8FA3BC>" + std::to_string(table->size()) + " rows</color>\n";
    if (!table->empty()) {
        std::string names;
        for (const std::string& key : table->front().GetKeys()) names += (names.empty() ? "" : "  |  ") + key;
        out += "<color=#FFB45A>" + names + "</color>\n";
    }
    int shown = 0;
    for (const CSVData& row : *table) {
        // Compares before incrementing: with maxRows 10, an eleventh row prints "..." and stops,
        // while exactly ten rows print no dots. A negative maxRows never matches, so nothing is
        // cut.
        if (shown++ == maxRows) {
            out += "...\n";
            break;
        }
        std::string line;
        for (size_t i = 0; i < row.size(); ++i) line += (i ? "  |  " : "") + row.value(i);
        out += line + "\n";
    }
    return out;
}

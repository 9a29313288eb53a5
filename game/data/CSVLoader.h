#pragma once
// Spreadsheet tables as lists of rows. Authoring side: a downloaded worksheet becomes two cache
// files in the assets folder, a compact cache (Resources/Data/<sheet>Binary.bytes, loaded later as
// a resource) and a readable dump (Editor Default Resources/Data/<sheet>.txt). Run-time side: a
// stepped routine that loads a table by path, from its compact cache when there is one, else from
// CSV text, keeps it in a cache and hands it to a callback.
//
// Compact cache layout (UTF-8, no byte-order mark): the column names joined by U+2551, then U+2588;
// then per row each column's value followed by U+2551, then U+2588. "≈" stands for the value of the
// same column in the row above. Example: Name║Speed█Bob║3║█Ann║≈║█
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Routine.h"
#include "game/data/CSVData.h"

// A loaded table. Tables in the cache are shared: every request for a path gets the same object.
using CsvTable = std::shared_ptr<const std::vector<CSVData>>;

// The response of the spreadsheet client for one worksheet: its name and the raw response text,
// a JSON object whose "values" member holds the rows, each an array of cell texts.
struct WorksheetResponse {
    std::string worksheetName;
    std::string text;
};

// A worksheet converted to table rows, before anything is written.
struct SheetConversion {
    std::string error;          // why the response is malformed (then nothing else is set)
    std::string path;           // "Data/" + worksheet name
    bool hasRows = false;       // at least a header and one more sheet row: the cache files are due
    std::vector<CSVData> rows;  // the stored rows, repeats already written as "≈"
};

// What writing the cache files did: the files written and, for each failure, file and reason.
struct CacheWrite {
    std::vector<std::string> written;
    std::vector<std::string> failed;
};

// What importing a worksheet did.
struct SheetImport {
    std::string error;     // malformed response or unsafe worksheet name: nothing was written
    bool hasRows = false;  // false: fewer than two sheet rows, nothing was written
    CacheWrite files;
};

class CSVLoader {
public:
    static constexpr std::string_view EntrySeparator = "\u2551";  // ║
    static constexpr std::string_view LineSeparator = "\u2588";   // █
    static constexpr std::string_view RepeatString = "\u2248";    // ≈
    static constexpr std::string_view TrimChars = "\"[]\\";

    using OnLoadedCsv = std::function<void(const CsvTable& i_csvData)>;

    // --- authoring side ---

    // Converts a downloaded worksheet and writes both cache files under the assets folder.
    // A malformed response or an unsafe worksheet name is logged as an error and writes nothing.
    static SheetImport ParseWebRequestResponse(const WorksheetResponse& response);
    // The conversion alone (no files): header row, the rows below it, repeats compressed.
    static SheetConversion ConvertWorksheet(const WorksheetResponse& response);
    // Empty when the name can serve as a file name inside the data folder, else why not.
    static std::string CheckWorksheetName(std::string_view name);

    // Writes Resources/<path>Binary.bytes, then the text dump; a failed write is logged at
    // information level and the other file is still attempted.
    static CacheWrite SaveToBinary(const std::string& path, const std::vector<CSVData>& Data);
    // Writes Editor Default Resources/<path>.txt.
    static CacheWrite SaveToTxt(const std::string& path, const std::vector<CSVData>& data);
    // The compact cache text of the rows.
    static std::string GetSaveString(const std::vector<CSVData>& dataList);
    // The text dump of the rows: "key: value", then "\tkey:value" lines, 68 hyphens after each row.
    static std::string GetTxtString(const std::vector<CSVData>& data);

    // --- reading ---

    // Parses a compact cache text; source names it in error lines.
    static std::vector<CSVData> LoadFromBinary(std::string text, std::string_view source = {});
    // Parses CSV text: header line, then one row per line whose first cell is not empty.
    static std::vector<CSVData> ParseCsv(std::string text, std::string_view source = {});

    // --- run-time loading ---

    // Loads the table at i_path (cache, then the resource i_path + "Binary", then a CSV file at
    // i_path or the resource i_path) and calls back once with it. Start it with StartRoutine.
    static engine::Routine LoadMultipleAsync(std::string i_path, OnLoadedCsv i_loadedCallback);
    // The cached table, or null (the path is logged as an error) when it is not loaded.
    static CsvTable GetCsvSheet(const std::string& path);
    // Forgets every loaded table.
    static void ClearCache();
};

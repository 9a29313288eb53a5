/*
 * Reads a worksheet response from a file or a stream, lets CSVLoader parse it and write the cache
 * files, and turns the outcome into an exit status.
 */
#include "app/ImportSheet.h"

#include <istream>
#include <ostream>

#include "engine/core/Log.h"
#include "engine/io/Application.h"
#include "game/data/CSVLoader.h"

namespace {

constexpr size_t kMaxResponseBytes = size_t(256) << 20;

bool ReadStream(std::istream& in, std::string& text) {
    char buffer[1 << 16];
    // The last read usually comes up short and fails, yet gcount still holds its bytes: 100000
    // bytes arrive as 65536 and then 34464. Without the second test that tail would be lost.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, size_t(in.gcount()));
        if (text.size() > kMaxResponseBytes) return false;
    }
    return !in.bad();
}

}  // namespace

int RunImportSheet(const std::string& name, const std::string& file, std::istream& in, std::ostream& out) {
    WorksheetResponse response{name, {}};
    bool read = file == "-" ? ReadStream(in, response.text) : engine::ReadFile(file, response.text);
    // ReadStream stops soon after passing the limit, while a named file is measured here once
    // read.
    if (!read || response.text.size() > kMaxResponseBytes) {
        engine::Log::Error("--import-sheet: cannot read " + (file == "-" ? std::string("standard input") : file) +
                           " (a response of at most 256 MiB)");
        return 2;
    }
    SheetImport result = CSVLoader::ParseWebRequestResponse(response);
    if (!result.error.empty()) return 2;
    for (const std::string& path : result.files.written) out << path << "\n";
    return result.hasRows && result.files.failed.empty() ? 0 : 1;
}

#pragma once
#include <iosfwd>
#include <string>

// vorrel --import-sheet NAME FILE: FILE (or "-" for standard input) holds the response of a
// downloaded worksheet; both cache files of the table are written under the assets folder and
// their paths printed to out. Returns the exit status: 0 written, 1 nothing to write or a write
// failed, 2 unreadable input, malformed response or unusable name (one error line, nothing written).
// Runs in the calling thread's engine (its assets folder).
int RunImportSheet(const std::string& name, const std::string& file, std::istream& in, std::ostream& out);

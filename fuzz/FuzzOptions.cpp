// The command line: the input is split at NUL bytes into arguments after the program name.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/Options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args{"vorrel"};
    std::string cur;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.push_back(cur);
            cur.clear();
        } else {
            cur += char(data[i]);
        }
    }
    if (!cur.empty()) args.push_back(cur);
    std::vector<const char*> argv;
    for (auto& a : args) argv.push_back(a.c_str());
    std::string error;
    auto o = ParseOptions(int(argv.size()), argv.data(), error);
    // Every refusal says why, on one line.
    if (!o && (error.empty() || error.find('\n') != std::string::npos)) __builtin_trap();
    return 0;
}

#pragma once
// The table loader's two splitting expressions run by PCRE2: the reference the linear splitter is
// checked and measured against. Tests and benchmarks only; quadratic, so small inputs in tests.
#include <string>
#include <string_view>
#include <vector>

struct pcre2_real_code_8;
struct pcre2_real_match_data_8;
struct pcre2_real_match_context_8;

class RegexOracle {
public:
    // Lines: split at line feeds with an even number of quotes after them, as the expression
    // (?s)(?=(?:(?:[^"]*?"){2})*?[^"]*?$)\n decides it.
    static constexpr const char* kLinePattern = R"re((?s)(?=(?:(?:[^"]*?"){2})*?[^"]*?$)\n)re";
    // Cells: split at commas outside quoted fields.
    static constexpr const char* kCellPattern = R"re(,(?=(?:[^"]*"[^"]*")*(?![^"]*")))re";

    RegexOracle();
    ~RegexOracle();
    RegexOracle(const RegexOracle&) = delete;
    RegexOracle& operator=(const RegexOracle&) = delete;

    // Pieces between matches, empty ones included (a regular-expression split).
    std::vector<std::string_view> SplitLines(std::string_view text) const { return Split(lines_, text); }
    std::vector<std::string_view> SplitCells(std::string_view line) const { return Split(cells_, line); }

private:
    std::vector<std::string_view> Split(pcre2_real_code_8* re, std::string_view text) const;
    pcre2_real_code_8* lines_ = nullptr;
    pcre2_real_code_8* cells_ = nullptr;
    pcre2_real_match_data_8* match_ = nullptr;
    pcre2_real_match_context_8* context_ = nullptr;
};

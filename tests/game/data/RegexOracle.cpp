/*
 * Runs two PCRE2 patterns over a text and returns the pieces between their matches. The
 * constructor compiles both patterns and makes one match block and one match context, which Split
 * reuses on each call, so calls on one object must not overlap. The pieces are views into the
 * caller's text and last no longer than it does.
 */
#include "RegexOracle.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <stdexcept>

namespace {
pcre2_code* Compile(const char* pattern) {
    int error = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* re = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern), PCRE2_ZERO_TERMINATED, 0, &error, &offset, nullptr);
    if (!re) throw std::runtime_error("pattern does not compile");
    return re;
}
}  // namespace

RegexOracle::RegexOracle()
    : lines_(Compile(kLinePattern)), cells_(Compile(kCellPattern)), match_(pcre2_match_data_create(1, nullptr)),
      context_(pcre2_match_context_create(nullptr)) {
    // The line expression backtracks over the whole rest of the text at every line feed.
    pcre2_set_match_limit(context_, 4'000'000'000u);
}

RegexOracle::~RegexOracle() {
    pcre2_match_context_free(context_);
    pcre2_match_data_free(match_);
    pcre2_code_free(cells_);
    pcre2_code_free(lines_);
}

std::vector<std::string_view> RegexOracle::Split(pcre2_code* re, std::string_view text) const {
    std::vector<std::string_view> pieces;
    auto subject = reinterpret_cast<PCRE2_SPTR>(text.data());
    size_t start = 0, from = 0;
    while (from <= text.size()) {
        int rc = pcre2_match(re, subject, text.size(), from, 0, match_, context_);
        if (rc == PCRE2_ERROR_NOMATCH) break;
        if (rc < 0) throw std::runtime_error("pcre2_match failed: " + std::to_string(rc));
        // Pair 0 is the whole match; neither pattern has a capturing group, so one pair is enough.
        PCRE2_SIZE* ov = pcre2_get_ovector_pointer(match_);
        pieces.push_back(text.substr(start, ov[0] - start));
        start = ov[1];
        from = ov[1] > ov[0] ? ov[1] : ov[1] + 1;  // both expressions consume one character
    }
    // The tail is added even when empty: cells of "a," are "a" and "", and a text without a match
    // comes back whole.
    pieces.push_back(text.substr(start));
    return pieces;
}

#pragma once
// Making outside text safe to split and show: a leading byte-order mark is dropped, and bytes that
// are not UTF-8 become U+FFFD, one per maximal ill-formed subsequence (as text decoders do).
#include <cstddef>
#include <string>
#include <string_view>

namespace csv {

struct TextRepair {
    bool hadBom = false;
    size_t badSequences = 0;  // replaced by U+FFFD
    size_t firstBadLine = 0;  // 1-based line of the first one (counting line feeds), 0 when none
};

// Repairs text in place and reports what it changed.
TextRepair RepairText(std::string& text);

}  // namespace csv

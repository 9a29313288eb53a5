#include <gtest/gtest.h>

#include <string>

#include "engine/platform/Platform.h"

namespace {

// The system refuses an argument of 1 MB (and a machine without an opener refuses every one):
// the open is reported as failed, not as done.
TEST(Platform, AddressTheOpenerCannotTakeIsNotReportedOpened) {
    EXPECT_FALSE(engine::OpenInBrowser("https://example.invalid/" + std::string(1 << 20, 'a')));
    EXPECT_FALSE(engine::OpenInBrowser("file:///etc/passwd"));
}

}  // namespace

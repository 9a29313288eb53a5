/*
 * Checks through LogCapture that text from outside cannot break a log line or make it endless, and
 * that Quote cuts by bytes without splitting a UTF-8 character.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"

using namespace engine;

namespace {

TEST(Log, OutsideTextStaysOnOneBoundedLine) {
    LogCapture log;
    Log::Warning("refused " + Log::Quote("a\nerror forged line\r\x1b[2J\"q\"\\"));
    Log::Info(std::string(100000, 'n'));
    Log::Info("plain \xc3\xa9t\xc3\xa9");
    ASSERT_EQ(log.lines().size(), 3u);
    EXPECT_EQ(log.lines()[0].text, R"(refused "a\nerror forged line\r\x1b[2J\"q\"\\")");
    EXPECT_LE(log.lines()[1].text.size(), Log::maxLineBytes + 40);
    // Of 100000 bytes 2000 are kept; the 40 spare bytes above make room for this note.
    EXPECT_NE(log.lines()[1].text.find("(98000 more bytes)"), std::string::npos) << log.lines()[1].text.substr(1990);
    EXPECT_EQ(log.lines()[2].text, "plain \xc3\xa9t\xc3\xa9");  // UTF-8 passes as it is
}

TEST(Log, QuoteCutsLongTextAtACharacter) {
    EXPECT_EQ(Log::Quote("abc", 3), "\"abc\"");
    EXPECT_EQ(Log::Quote("abcd", 3), "\"abc\"...");
    // The last character takes bytes 3 and 4, so a limit of 3 falls back to 2.
    EXPECT_EQ(Log::Quote("ab\xc3\xa9", 3), "\"ab\"...");  // never half a character
    EXPECT_LE(Log::Quote(std::string(1 << 20, 'x')).size(), 130u);
}

}  // namespace

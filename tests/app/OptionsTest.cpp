/*
 * Checks the command line parser from both sides: accepted flags must land in the right option
 * with the right value, and refused ones must give a short reason on a single line. Both tests go
 * through Parse, which supplies the program name and hands back the parser's result with, on
 * request, its error text. Nothing is run or written, since only the returned options are
 * examined.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/Options.h"

namespace {

// The list is taken by value, so adding the program name at the front leaves the caller's copy
// alone and c.args[0] below is still the flag itself. The error text is copied out only when a
// caller asks for it.
std::optional<Options> Parse(std::vector<const char*> args, std::string* error = nullptr) {
    args.insert(args.begin(), "vorrel");
    std::string e;
    auto o = ParseOptions(int(args.size()), args.data(), e);
    if (error) *error = e;
    return o;
}

TEST(Options, ValidFlags) {
    // The seed is 2^64 - 1, the largest 64-bit unsigned value, which a signed or floating-point
    // conversion could not carry exactly.
    auto o = Parse({"--headless", "--matches", "20", "--seed", "18446744073709551615", "--data-dir", "/tmp/x",
                    "--size", "720x1280", "--level", "3", "--scene", "Sandbox", "--screenshot", "a.png", "--at", "2.5"});
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(o->matches, 20);
    EXPECT_EQ(o->seed, 18446744073709551615ull);
    EXPECT_EQ(o->width, 720);
    EXPECT_EQ(o->height, 1280);
    EXPECT_EQ(o->level, 3);
    EXPECT_FLOAT_EQ(o->at, 2.5f);
    // A list of times comes back sorted: "60,3,25.5" becomes 3, 25.5, 60.
    auto shots = Parse({"--screenshot", "a.png", "--at", "60,3,25.5"});
    ASSERT_TRUE(shots);
    EXPECT_EQ(shots->ats, (std::vector<float>{3, 25.5f, 60}));
    auto bake = Parse({"--bake-navmesh"});
    ASSERT_TRUE(bake);
    EXPECT_TRUE(bake->bakeNavMesh);
    // Zero is a valid skill, so skillGiven is what tells "--skill 0" from no flag at all.
    auto s = Parse({"--autoplay", "--skill", "0"});
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->skillGiven);
    EXPECT_EQ(s->skill, 0.0f);
    auto b = Parse({"--headless", "--balance", "100", "--jobs", "4", "--seed", "7"});
#ifdef __EMSCRIPTEN__
    EXPECT_FALSE(b);  // the browser build has no threads
#else
    ASSERT_TRUE(b);
    EXPECT_EQ(b->balance, 100);
    EXPECT_EQ(b->jobs, 4);
#endif
    // With no arguments the defaults show.
    auto d = Parse({});
    ASSERT_TRUE(d);
    EXPECT_FALSE(d->bakeNavMesh);
    EXPECT_EQ(d->matches, 1);
    EXPECT_EQ(d->balance, 0);
    EXPECT_EQ(d->jobs, 0);  // one thread per core
    EXPECT_EQ(d->width, 540);
    EXPECT_EQ(d->height, 960);
    EXPECT_FALSE(d->skillGiven);
}

// Values are judged whole: "12abc" is not read as 12, and "1,,2" or a trailing comma is refused
// for its empty item. Other cases hold well-formed flags that lack a companion, such as --jobs
// without --balance, or that exclude each other, such as --balance with --level.
TEST(Options, BadInputIsRefusedWithAOneLineReason) {
    struct Case {
        std::vector<const char*> args;
        const char* reason;
    } cases[] = {
        {{"--bogus"}, "unknown option"},
        {{"--seed"}, "needs a value"},
        {{"--seed", "-1"}, "--seed expects"},
        {{"--seed", "12abc"}, "--seed expects"},
        {{"--matches", "0"}, "--matches expects"},
        {{"--size", "540"}, "--size expects"},
        {{"--size", "10x10"}, "--size expects"},
        {{"--size", "540x960x2"}, "--size expects"},
        {{"--at", "1"}, "--at needs --screenshot"},
        {{"--screenshot", "a.png", "--at", "-2"}, "--at expects"},
        {{"--screenshot", "a.png", "--at", "nan"}, "--at expects"},
        {{"--screenshot", "a.png", "--at", "1,,2"}, "--at expects"},
        {{"--screenshot", "a.png", "--at", "1,"}, "--at expects"},
        {{"--screenshot", "a.png", "--at", "1;2"}, "--at expects"},
        {{"--scene", "../etc/passwd"}, "--scene expects"},
        {{"--level", "x"}, "--level expects"},
        {{"--headless", "--skill", "1.5"}, "--skill expects"},
        {{"--headless", "--skill", "-0.1"}, "--skill expects"},
        {{"--headless", "--skill", "nan"}, "--skill expects"},
        {{"--skill", "0.5"}, "--skill needs --headless or --autoplay"},
        {{"--headless-ui"}, "--headless-ui needs --headless"},
        {{"--balance", "10"}, "--balance needs --headless"},
        {{"--headless", "--balance", "0"}, "--balance expects"},
        {{"--headless", "--balance", "5", "--level", "2"}, "drop --level"},
        {{"--headless", "--balance", "5", "--matches", "2"}, "drop --matches"},
        // The value is shown escaped, so a newline in it cannot start a line of its own.
        {{"--scene", "a/\n[error] forged"}, R"(got "a/\n[error] forged")"},
        {{"--seed", "1\r\n2"}, R"(got "1\r\n2")"},
        {{"--bo\ngus"}, R"(unknown option "--bo\ngus")"},
        {{"--balance", "10"}, "--balance needs --headless"},
        {{"--headless", "--balance", "0"}, "--balance expects"},
        {{"--headless", "--balance", "5", "--matches", "3"}, "drop --matches"},
        {{"--headless", "--balance", "5", "--level", "2"}, "drop --level"},
        {{"--headless", "--jobs", "4"}, "--jobs needs --balance"},
        {{"--headless", "--balance", "5", "--jobs", "0"}, "--jobs expects"},
    };
    for (auto& c : cases) {
        std::string error;
        EXPECT_FALSE(Parse(c.args, &error)) << c.args[0];
        // The reason need only occur somewhere in the message. In the raw string cases \n is a
        // backslash and a letter, so they match the escaped form, and the next check rules out a
        // real line break.
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
    // The string is a named local because the parser receives only a pointer into it.
    std::string huge(100000, 'x'), error;
    EXPECT_FALSE(Parse({"--level", huge.c_str()}, &error));
    EXPECT_LT(error.size(), 200u);  // a 100 kB value makes a short line
}

}  // namespace

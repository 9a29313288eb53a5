/*
 * Checks a dictionary whose values are found by a primary key or by secondary keys linked to one.
 * The tests add and link keys, then look them up through each access method, covering duplicates,
 * missing keys and keys that exist in both roles. Outcome turns a result or a thrown error into
 * text, so one table can hold both kinds of expectation.
 */
#include <string>
#include <type_traits>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/core/SecondaryKeyDictionary.h"

namespace {

// Compared as text with the logged warning, so the spelling here has to match it exactly.
constexpr const char* kRelinkWarning = "Secondary key already exists, replacing orginal key with new one";

// What a call gives: its result as text, or the text of the error it throws.
template <class F>
std::string Outcome(F&& f) {
    try {
        // The void case needs its own branch because there is no result to convert. The branches
        // are chosen at compile time, so the conversions that do not fit the callable's result
        // type are discarded.
        if constexpr (std::is_void_v<decltype(f())>) {
            f();
            return "no error";
        } else if constexpr (std::is_arithmetic_v<decltype(f())>) {
            return std::to_string(f());
        } else {
            return std::string(f());
        }
    } catch (const std::exception& e) {
        // The text is copied into the returned string before the exception object goes away.
        // Errors not derived from std::exception pass through to the test.
        return e.what();
    }
}

TEST(SecondaryKeyDictionaryTest, DuplicatePrimaryKeyFailsAndKeepsTheFirstValue) {
    SecondaryKeyDictionary<std::string, int> d;
    d.Add("a", 1);
    EXPECT_THROW(d.Add("a", 2), InvalidOperationException);
    EXPECT_EQ(Outcome([&] { d.Add("a", 2); }), "Primary key already exist");
    EXPECT_EQ(d.GetValueFromPrimary("a"), 1);

    // The three-argument form fails before it links anything.
    EXPECT_THROW(d.Add("a", 3, "alias"), InvalidOperationException);
    // A link made before the duplicate check would leave "alias" behind, leading to the old value
    // 1.
    EXPECT_FALSE(d.ContainsKey("alias"));
}

TEST(SecondaryKeyDictionaryTest, LinkToMissingPrimaryFailsAndChangesNothing) {
    SecondaryKeyDictionary<std::string, int> d;
    EXPECT_THROW(d.LinkSecondaryKey("missing", "alias"), InvalidOperationException);
    EXPECT_FALSE(d.ContainsSecondaryKey("alias"));
}

TEST(SecondaryKeyDictionaryTest, RelinkWarnsOnceAndFollowsTheNewPrimary) {
    SecondaryKeyDictionary<std::string, int> d;
    d.Add("a", 1, "alias");
    d.Add("b", 2);
    // Opened after the setup, so the single line it holds comes from the relink alone.
    engine::LogCapture log;
    d.LinkSecondaryKey("b", "alias");
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, kRelinkWarning), 1);
    EXPECT_EQ(log.lines().size(), 1u);
    // "alias" led to a with value 1 and now leads to b with value 2, both by the direct lookup and
    // by the index operator.
    EXPECT_EQ(d.GetValueFromSecondary("alias"), 2);
    EXPECT_EQ(d["alias"], 2);
}

TEST(SecondaryKeyDictionaryTest, TwoSecondaryKeysLeadToOneValue) {
    SecondaryKeyDictionary<std::string, int> d;
    d.Add("a", 1, "x");
    d.LinkSecondaryKey("a", "y");
    EXPECT_EQ(d.GetValueFromSecondary("x"), 1);
    EXPECT_EQ(d.GetValueFromSecondary("y"), 1);
}

TEST(SecondaryKeyDictionaryTest, OneKeyTypeLookups) {
    SecondaryKeyDictionary<std::string, int> d;
    d.Add("a", 1, "alias");
    d.Add("b", 2, "a");  // "a" is also a secondary key of b: as a primary key it wins
    struct Case {
        const char* key;
        bool contains;
        const char* value;  // value or error text
    };
    for (Case c : {Case{"a", true, "1"}, Case{"alias", true, "1"}, Case{"b", true, "2"}, Case{"zzz", false, "Key not found"}}) {
        EXPECT_EQ(d.ContainsKey(c.key), c.contains) << c.key;
        // "a" is the primary key of 1 and a secondary key of b, whose value is 2; the expected "1"
        // shows that primary keys are searched first.
        EXPECT_EQ(Outcome([&] { return d[c.key]; }), c.value) << c.key;
    }
    EXPECT_THROW(d.GetValueFromEither("zzz"), KeyNotFoundException);
    // The single-role lookups do not fall back on the other role: "alias" exists only as a
    // secondary key and "b" only as a primary one, so both fail, each with its own message.
    EXPECT_EQ(Outcome([&] { d.GetValueFromPrimary("alias"); }), "primary key not found");
    EXPECT_EQ(Outcome([&] { d.GetValueFromSecondary("b"); }), "Secondary not found");
    EXPECT_THROW(d.GetValueFromSecondary("b"), std::out_of_range);
}

TEST(SecondaryKeyDictionaryTest, TwoKeyTypeLookups) {
    SecondaryKeyDictionary<int, std::string, std::string> d;
    d.Add(1, "one", "uno");
    d.Add(2, "two");
    EXPECT_EQ(d[1], "one");
    EXPECT_EQ(d[std::string("uno")], "one");
    EXPECT_TRUE(d.ContainsKey(1));
    EXPECT_TRUE(d.ContainsKey(std::string("uno")));
    EXPECT_FALSE(d.ContainsKey(3));
    EXPECT_FALSE(d.ContainsKey(std::string("dos")));

    struct Case {
        int primary;
        const char* secondary;
        const char* value;  // value or error text
    };
    for (Case c : {Case{2, "uno", "two"},               // a present primary wins
                   Case{9, "uno", "one"},               // else the secondary
                   Case{9, "dos", "Key not found"}}) {  // neither
        // The braces pass both keys as one argument. For 2 and "uno" the result is "two", although
        // "uno" alone leads to "one".
        EXPECT_EQ(Outcome([&] { return d[{c.primary, c.secondary}]; }), c.value);
    }
    EXPECT_THROW(d.GetValueFromEither(9, "dos"), KeyNotFoundException);
}

}  // namespace

/*
 * Follows a name pool from JSON text to display strings. Tests put text into firstNamesJson by
 * hand, call Initialize and read back firstNameList, where each element is still compact JSON
 * text; DisplayName is checked separately as the step that turns such an element into what is
 * shown. The last test gets its pool through LoadResource instead, which needs a live Engine.
 */
#include <gtest/gtest.h>

#include <set>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/io/Application.h"
#include "game/leaderboard/FakeNames.h"

using engine::LogCapture;
using engine::LogLevel;

namespace {

TEST(FakeNames, PoolHoldsEachItemAsCompactJsonText) {
    FakeNames names;
    // In the raw string, \" is a JSON escape, so the third name contains a real quote and its
    // compact text must escape it again.
    names.firstNamesJson = R"([ "Ana", "José", "Sa\"m", 42, {"a": 1} ])";
    names.Initialize();
    EXPECT_EQ(names.firstNameList(), (std::vector<std::string>{"\"Ana\"", "\"José\"", "\"Sa\\\"m\"", "42", "{\"a\":1}"}));
    // Parsed once: a pool that holds names is kept.
    names.firstNamesJson = R"(["Other"])";
    names.Initialize();
    EXPECT_EQ(names.firstNameList().size(), 5u);

    // A value that is not an array gives no list at all, while an empty array gives an empty list.
    EXPECT_FALSE(FakeNames::ToStringArray(nlohmann::json()).has_value());
    EXPECT_EQ(FakeNames::ToStringArray(nlohmann::json::array())->size(), 0u);
}

TEST(FakeNames, BadPoolTextIsAnErrorAndLeavesThePoolEmpty) {
    // The first two texts do not parse; the last two parse but are not arrays.
    for (const char* text : {"", "[\"Ana\",", "{\"names\": []}", "\"Ana\""}) {
        FakeNames names;
        names.firstNamesJson = text;
        LogCapture log;
        names.Initialize();
        EXPECT_TRUE(names.firstNameList().empty()) << text;
        EXPECT_TRUE(log.Has(LogLevel::Error, "first-name pool")) << text;
    }
}

TEST(FakeNames, DisplayNameDropsQuotes) {
    struct Case {
        const char* element;
        const char* shown;
    } cases[] = {
        {R"("Ana")", "Ana"},
        {R"("José")", "José"},
        {R"("Sa\"m")", "Sam"},  // the name's own quote goes, and so does its escape
        {R"("\u00c9lise")", "Élise"},
        {"42", "42"},
        {R"(not "json")", "not json"},
    };
    for (const Case& c : cases) EXPECT_EQ(FakeNames::DisplayName(c.element), c.shown) << c.element;
}

TEST(FakeNames, ShippedPoolHasEnoughDistinctNames) {
    engine::Engine eng;  // reads from the engine's data path
    auto names = FakeNames::LoadResource("names");
    ASSERT_TRUE(names);
    nlohmann::json j = nlohmann::json::parse(names->firstNamesJson);
    ASSERT_TRUE(j.is_array());
    std::set<std::string> distinct;
    for (const auto& item : j) {
        ASSERT_TRUE(item.is_string());
        EXPECT_FALSE(item.get<std::string>().empty());
        distinct.insert(item.get<std::string>());
    }
    EXPECT_GE(distinct.size(), 60u);
    // Equal sizes mean the pool has no duplicates.
    EXPECT_EQ(distinct.size(), j.size());

    LogCapture log;
    EXPECT_FALSE(FakeNames::LoadResource("no-such-pool"));
    EXPECT_TRUE(log.Has(LogLevel::Error, "no-such-pool.json"));
}

}  // namespace

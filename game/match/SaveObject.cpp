/*
 * Translates the save record to and from JSON and checks integers against their field's range on
 * reading. Reading fills a new record and throws at the first wrong type or out-of-range value, so
 * a caller gets a complete record or an exception. The key strings of writer and reader must
 * match: a key changed on one side only reads back as its fallback, without an error.
 */
#include "game/match/SaveObject.h"

#include <limits>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

// Missing and null values give the fallback, but 1.0 is rejected because JSON parses it as a
// float. The range is tested before the narrowing cast, so 2147483648 for an int32_t throws
// instead of wrapping.
template <class I>
I ReadInt(const Json& obj, const char* key, I fallback) {
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return fallback;
    if (!it->is_number_integer()) throw std::runtime_error(std::string("\"") + key + "\" is not an integer");
    // Read through the widest signed type so 64-bit timestamps and range checks are exact.
    if (it->is_number_unsigned() && it->get<uint64_t>() > uint64_t(std::numeric_limits<int64_t>::max()))
        throw std::runtime_error(std::string("\"") + key + "\" is out of range");
    int64_t v = it->get<int64_t>();
    if (v < std::numeric_limits<I>::min() || v > std::numeric_limits<I>::max())
        throw std::runtime_error(std::string("\"") + key + "\" is out of range");
    return I(v);
}

FakeEntry ReadEntry(const Json& e) {
    if (!e.is_object()) throw std::runtime_error("a leaderboard entry is not an object");
    FakeEntry f;
    f.id = ReadInt<int32_t>(e, "id", f.id);
    f.score = ReadInt<int32_t>(e, "score", f.score);
    int32_t profile = ReadInt<int32_t>(e, "profile", int32_t(f.profile));
    // The enum cast below does no checking of its own, so a number such as 4 has to be stopped
    // here.
    if (profile < 0 || profile > 3) throw std::runtime_error("\"profile\" is not a known profile");
    f.profile = FakeUserProfile(profile);
    f.lastPlayedTs = ReadInt<int64_t>(e, "lastPlayedTs", f.lastPlayedTs);
    f.firstPlayedTs = ReadInt<int64_t>(e, "firstPlayedTs", f.firstPlayedTs);
    return f;
}

}  // namespace

std::string SaveObject::ToJson() const {
    Json root = Json::object();
    root["testCounter"] = testCounter;
    root["levelCounter"] = levelCounter;
    if (lbData) {
        Json players = Json::array();
        for (const FakeEntry& e : lbData->players) {
            Json o = Json::object();
            o["id"] = e.id;
            o["score"] = e.score;
            o["profile"] = int(e.profile);
            o["lastPlayedTs"] = e.lastPlayedTs;
            o["firstPlayedTs"] = e.firstPlayedTs;
            players.push_back(std::move(o));
        }
        // A braced list holding one string-and-value pair becomes a JSON object, not an array.
        root["lbData"] = Json{{"players", std::move(players)}};
    } else {
        root["lbData"] = nullptr;
    }
    return root.dump();
}

SaveObject SaveObject::FromJson(const std::string& text) {
    Json root;
    try {
        root = Json::parse(text);
    } catch (const Json::parse_error& e) {
        // The library's parse_error derives from std::exception but not from std::runtime_error,
        // so it is rethrown as the promised type.
        throw std::runtime_error(std::string("not valid JSON (") + e.what() + ")");
    }
    if (!root.is_object()) throw std::runtime_error("not a JSON object");
    SaveObject s;
    s.testCounter = ReadInt<int32_t>(root, "testCounter", 0);
    s.levelCounter = ReadInt<int32_t>(root, "levelCounter", 0);
    auto lb = root.find("lbData");
    if (lb != root.end() && !lb->is_null()) {
        if (!lb->is_object()) throw std::runtime_error("\"lbData\" is not an object");
        // Created even when "players" is missing or null: an empty object reads back as an empty
        // leaderboard, while null stays no leaderboard.
        s.lbData = std::make_shared<FakeLeaderboardSaveObject>();
        auto players = lb->find("players");
        if (players != lb->end() && !players->is_null()) {
            if (!players->is_array()) throw std::runtime_error("\"players\" is not an array");
            for (const Json& e : *players) s.lbData->players.push_back(ReadEntry(e));
        }
    }
    return s;
}

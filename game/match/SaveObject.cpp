/*
 * Converts the save record to compact JSON and back. Reading filters the text while it is parsed,
 * then reads the two counters and the leaderboard as separate parts, so a Damage thrown in one
 * leaves the others intact; text without a usable root object throws SaveFormatError instead.
 * Writing appends directly to a caller's string. Key names appear in the parser filter, the
 * readers, the writer and the size bound, so a new field has to be considered in all four.
 */
#include "game/match/SaveObject.h"

#include <charconv>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

// A value that is not the record it should be; caught where its part is read.
struct Damage {
    std::string what;
};

// Returns the fallback for a missing or null key and throws Damage for a value that does not fit.
// The parser stores non-negative, negative and fractional literals as different number kinds, so
// each is range-checked in its own type before narrowing.
template <class I>
I ReadInt(const Json& obj, const char* key, I fallback) {
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return fallback;
    auto out = [&] { return Damage{std::string("\"") + key + "\" is out of range"}; };
    if (it->is_number_unsigned()) {
        // Compared as unsigned 64-bit, so 2147483648 is refused for a 32-bit field instead of
        // wrapping to a negative number.
        if (it->get<uint64_t>() > uint64_t(std::numeric_limits<I>::max())) throw out();
        return I(it->get<uint64_t>());
    }
    if (it->is_number_integer()) {
        int64_t v = it->get<int64_t>();
        if (v < std::numeric_limits<I>::min() || v > std::numeric_limits<I>::max()) throw out();
        return I(v);
    }
    // 5.0 is the integer 5; a fraction is not an integer.
    if (it->is_number_float()) {
        double d = it->get<double>();
        if (d != std::trunc(d)) throw Damage{std::string("\"") + key + "\" is not an integer"};
        // The upper limit is written as minus the minimum because that power of two is exact in a
        // double, while the 64-bit maximum would round up and let 2^63 through. For 32 bits,
        // 2147483647.0 passes and 2147483648.0 does not.
        if (!(d >= double(std::numeric_limits<I>::min()) && d < -double(std::numeric_limits<I>::min()))) throw out();
        return I(d);
    }
    throw Damage{std::string("\"") + key + "\" is not an integer"};
}

FakeEntry ReadEntry(const Json& e) {
    if (!e.is_object()) throw Damage{"a leaderboard entry is not an object"};
    FakeEntry f;
    f.id = ReadInt<int32_t>(e, "id", f.id);
    f.score = ReadInt<int32_t>(e, "score", f.score);
    int32_t profile = ReadInt<int32_t>(e, "profile", int32_t(f.profile));
    // Checked before the cast, so no number outside 0 to 3 becomes an enum value.
    if (profile < 0 || profile > 3) throw Damage{"\"profile\" is not a known profile"};
    f.profile = FakeUserProfile(profile);
    f.lastPlayedTs = ReadInt<int64_t>(e, "lastPlayedTs", f.lastPlayedTs);
    f.firstPlayedTs = ReadInt<int64_t>(e, "firstPlayedTs", f.firstPlayedTs);
    return f;
}

// A board object without players gives an empty board, not a null one. One bad entry throws out of
// the loop, so the board is taken whole or dropped whole.
std::shared_ptr<FakeLeaderboardSaveObject> ReadBoard(const Json& lb, bool overfull) {
    if (!lb.is_object()) throw Damage{"\"lbData\" is not an object"};
    auto board = std::make_shared<FakeLeaderboardSaveObject>();
    auto players = lb.find("players");
    if (players == lb.end() || players->is_null()) return board;
    if (!players->is_array()) throw Damage{"\"players\" is not an array"};
    // The flag comes from the parser, which has already discarded the surplus; the array's own
    // size would look acceptable.
    if (overfull) throw Damage{"the leaderboard holds more than " + std::to_string(FakeLeaderboardSaveObject::leaderboardCount - 1) + " players"};
    for (const Json& e : *players) board->players.push_back(ReadEntry(e));
    return board;
}

// Parses the root object, keeping only the keys the record reads and at most one entry past a
// full board, so a huge file costs time, not memory.
Json ParseBounded(const std::string& text, bool& overfull) {
    const size_t maxPlayers = FakeLeaderboardSaveObject::leaderboardCount - 1;
    std::string rootKey, boardKey;
    size_t players = 0;
    overfull = false;
    Json::parser_callback_t keep = [&](int depth, Json::parse_event_t event, Json& parsed) {
        using E = Json::parse_event_t;
        // Keys arrive before their values, so the two stored names tell the later events where
        // they are. Returning false drops the key together with its value.
        if (event == E::key && depth == 1) {
            rootKey = parsed.get<std::string>();
            boardKey.clear();
            return rootKey == "testCounter" || rootKey == "levelCounter" || rootKey == "lbData";
        }
        if (event == E::key && depth == 2 && rootKey == "lbData") {
            boardKey = parsed.get<std::string>();
            return boardKey == "players";
        }
        bool element = event == E::object_end || event == E::array_end || event == E::value;
        // Depth 3 below "players" is an entry itself; its fields lie deeper and are not counted.
        // Only end and value events count, so an object is counted once.
        if (element && depth == 3 && rootKey == "lbData" && boardKey == "players" && ++players > maxPlayers) {
            overfull = true;
            return false;
        }
        return true;
    };
    try {
        return Json::parse(text, keep);
    } catch (const Json::exception& e) {
        throw SaveFormatError(std::string("not valid JSON (") + e.what() + ")");
    }
}

}  // namespace

namespace {

void AppendInt(std::string& out, int64_t v) {
    // The longest 64-bit value, -9223372036854775808, takes 20 characters, so the conversion
    // cannot run out of room. No terminator is written, hence the append by range.
    char digits[24];
    auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
    out.append(digits, end);
}

}  // namespace

// Written by hand into the caller's storage, so a save in play allocates nothing once the
// buffer has held a full board. The keys need no escaping and the values are integers.
void SaveObject::WriteJson(std::string& out) const {
    out.clear();
    out += "{\"testCounter\":";
    AppendInt(out, testCounter);
    out += ",\"levelCounter\":";
    AppendInt(out, levelCounter);
    out += ",\"lbData\":";
    if (!lbData) {
        out += "null}";
        return;
    }
    out += "{\"players\":[";
    bool first = true;
    for (const FakeEntry& e : lbData->players) {
        // The comma goes before each entry but the first, which leaves none trailing.
        out += first ? "{\"id\":" : ",{\"id\":";
        first = false;
        AppendInt(out, e.id);
        out += ",\"score\":";
        AppendInt(out, e.score);
        out += ",\"profile\":";
        AppendInt(out, int(e.profile));
        out += ",\"lastPlayedTs\":";
        AppendInt(out, e.lastPlayedTs);
        out += ",\"firstPlayedTs\":";
        AppendInt(out, e.firstPlayedTs);
        out += '}';
    }
    out += "]}}";
}

size_t SaveObject::JsonBytesBound(size_t players) {
    // Each integer at most 20 characters; the rest is the fixed text around them.
    constexpr size_t head = sizeof("{\"testCounter\":,\"levelCounter\":,\"lbData\":{\"players\":[]}}") + 2 * 20;
    // The leading comma is counted for every entry and sizeof adds a terminator, so the bound is
    // slightly generous: 97 bytes for the head and 162 per entry, or 1717 for ten players. Any
    // change to the text in WriteJson must be mirrored here.
    constexpr size_t entry = sizeof(",{\"id\":,\"score\":,\"profile\":,\"lastPlayedTs\":,\"firstPlayedTs\":}") + 5 * 20;
    return head + players * entry;
}

std::string SaveObject::ToJson() const {
    std::string out;
    WriteJson(out);
    return out;
}

SaveObject SaveObject::FromJson(const std::string& text, std::vector<std::string>* damaged) {
    if (text.size() > maxTextBytes) throw SaveFormatError("larger than " + std::to_string(maxTextBytes >> 20) + " MiB");
    bool overfull = false;
    Json root = ParseBounded(text, overfull);
    if (!root.is_object()) throw SaveFormatError("not a JSON object");
    SaveObject s;
    // Runs one reader and turns its Damage into a list entry, or ignores it when the caller passed
    // no list.
    auto part = [&](auto read) {
        try {
            read();
        } catch (const Damage& d) {
            if (damaged) damaged->push_back(d.what);
        }
    };
    part([&] { s.testCounter = ReadInt<int32_t>(root, "testCounter", 0); });
    part([&] { s.levelCounter = ReadInt<int32_t>(root, "levelCounter", 0); });
    part([&] {
        auto lb = root.find("lbData");
        // The pointer is assigned only when the board was read completely, so a damaged board
        // leaves it null.
        if (lb != root.end() && !lb->is_null()) s.lbData = ReadBoard(*lb, overfull);
    });
    return s;
}

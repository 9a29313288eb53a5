/*
 * Turns a JSON array of names into a pool that competitors refer to by index, and turns pool
 * elements into display text. Loading only reads the raw text; Initialize has to parse it before
 * the list has any content. Because ids are positions in this list, reordering the asset renames
 * stored competitors.
 */
#include "game/leaderboard/FakeNames.h"

#include <algorithm>
#include <memory>

#include "engine/core/Log.h"
#include "engine/io/Application.h"

void FakeNames::Initialize() {
    // An empty list is the only sign of not being parsed yet, so after a failure or an empty array
    // the text is parsed again on the next call.
    if (!_firstNameList.empty()) return;
    // The last argument turns exceptions off; bad text comes back as a discarded value, tested
    // below.
    nlohmann::json parsed = nlohmann::json::parse(firstNamesJson, nullptr, false);
    if (parsed.is_discarded()) {
        engine::Log::Error("The first-name pool is not valid JSON; no names to give the simulated players");
        return;
    }
    auto items = ToStringArray(parsed);
    if (!items) {
        engine::Log::Error("The first-name pool is not a JSON array; no names to give the simulated players");
        return;
    }
    _firstNameList = std::move(*items);
}

std::optional<std::vector<std::string>> FakeNames::ToStringArray(const nlohmann::json& array) {
    // nullopt keeps a wrong type apart from an empty array, which is accepted and gives an empty
    // list.
    if (!array.is_array()) return std::nullopt;
    std::vector<std::string> out;
    out.reserve(array.size());
    for (const auto& item : array) out.push_back(item.dump());
    return out;
}

std::string FakeNames::DisplayName(const std::string& element) {
    std::string name = element;
    // Unescaping first keeps the backslash of an escaped quote from showing.
    if (auto j = nlohmann::json::parse(element, nullptr, false); j.is_string()) name = j.get<std::string>();
    // The element "Bo\"b" unescapes to Bo"b and ends as Bob. An element that is not a string, such
    // as {"a":1}, skips the unescaping and becomes {a:1}.
    name.erase(std::remove(name.begin(), name.end(), '"'), name.end());
    return name;
}

std::shared_ptr<FakeNames> FakeNames::LoadResource(const std::string& name) {
    std::string path = engine::Application::dataPath() + "/Resources/" + name + ".json";
    auto names = std::make_shared<FakeNames>();
    if (!engine::ReadFile(path, names->firstNamesJson)) {
        engine::Log::Error("The name pool " + path + " cannot be read");
        return nullptr;
    }
    return names;
}

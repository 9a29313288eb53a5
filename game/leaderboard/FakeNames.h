#pragma once
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// The pool of first names the simulated players are named from (a data asset). Each pool element is
// the compact JSON text of one array item: a string keeps its quotes until it is displayed.
class FakeNames {
public:
    std::string firstNamesJson;  // a JSON array (asset data)

    // Parses firstNamesJson into the pool unless the pool already holds names. A text that is not a
    // JSON array is logged as an error and leaves the pool empty.
    void Initialize();
    // The parsed pool; empty until Initialize.
    const std::vector<std::string>& firstNameList() const { return _firstNameList; }

    // The compact JSON text of each item, in order; nullopt for a null value or anything not an array.
    static std::optional<std::vector<std::string>> ToStringArray(const nlohmann::json& array);
    // A pool element as shown to the player: a JSON string's own text, with every double quote
    // removed; any other element is its text without double quotes.
    static std::string DisplayName(const std::string& element);

    // Loads assets/Resources/<name>.json as a FakeNames asset (null, with an error, when unreadable).
    static std::shared_ptr<FakeNames> LoadResource(const std::string& name);

private:
    std::vector<std::string> _firstNameList;
};

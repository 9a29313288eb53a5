#pragma once
// Named assets (materials, meshes, sprites, curves...) looked up by scene files and code.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/Context.h"

namespace engine {

// Each engine keeps the assets it has loaded or been given; the loaders are registration data,
// set with the types (once per process, before engines run on threads) and only read afterwards.
class Assets {
public:
    template <class T>
    static void Add(const std::string& name, std::shared_ptr<T> asset) {
        Table()[std::type_index(typeid(T))][name] = std::move(asset);
    }
    // The named asset; asks the type's loaders (the main one first) when it is not loaded yet. Null
    // when unknown.
    template <class T>
    static std::shared_ptr<T> Get(const std::string& name) {
        auto& byName = Table()[std::type_index(typeid(T))];
        if (auto it = byName.find(name); it != byName.end()) return std::static_pointer_cast<T>(it->second);
        auto l = Loaders().find(std::type_index(typeid(T)));
        if (l == Loaders().end()) return nullptr;
        for (const auto& [source, load] : l->second)
            if (auto made = load(name)) {
                byName[name] = made;
                return std::static_pointer_cast<T>(made);
            }
        return nullptr;
    }
    // The type's main loader (registration only).
    template <class T>
    static void SetLoader(std::function<std::shared_ptr<T>(const std::string&)> loader) {
        AddLoader<T>("", std::move(loader));
    }
    // A further loader, asked after those before it; registering a source again replaces it
    // (registration only).
    template <class T>
    static void AddLoader(const std::string& source, std::function<std::shared_ptr<T>(const std::string&)> loader) {
        auto& list = Loaders()[std::type_index(typeid(T))];
        Load load = [loader](const std::string& n) { return std::shared_ptr<void>(loader(n)); };
        for (auto& entry : list)
            if (entry.first == source) {
                entry.second = std::move(load);
                return;
            }
        if (source.empty())
            list.insert(list.begin(), {source, std::move(load)});
        else
            list.emplace_back(source, std::move(load));
    }
    static void Clear() { Table().clear(); }

private:
    using ByName = std::map<std::string, std::shared_ptr<void>>;
    struct Loaded : EngineState {
        std::map<std::type_index, ByName> byType;
    };
    static std::map<std::type_index, ByName>& Table() { return State<Loaded>().byType; }
    using Load = std::function<std::shared_ptr<void>(const std::string&)>;
    // By type: (source, loader) in the order they are asked.
    static std::map<std::type_index, std::vector<std::pair<std::string, Load>>>& Loaders() {
        static std::map<std::type_index, std::vector<std::pair<std::string, Load>>> l;
        return l;
    }
};

}  // namespace engine

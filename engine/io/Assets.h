#pragma once
// Named assets (materials, meshes, sprites, curves...) looked up by scene files and code.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>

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
    // The named asset; asks the type's loader when it is not loaded yet. Null when unknown.
    template <class T>
    static std::shared_ptr<T> Get(const std::string& name) {
        auto& byName = Table()[std::type_index(typeid(T))];
        if (auto it = byName.find(name); it != byName.end()) return std::static_pointer_cast<T>(it->second);
        auto& loaders = Loaders();
        auto l = loaders.find(std::type_index(typeid(T)));
        if (l == loaders.end()) return nullptr;
        auto made = l->second(name);
        if (made) byName[name] = made;
        return std::static_pointer_cast<T>(made);
    }
    template <class T>
    static void SetLoader(std::function<std::shared_ptr<T>(const std::string&)> loader) {
        Loaders()[std::type_index(typeid(T))] = [loader](const std::string& n) { return std::shared_ptr<void>(loader(n)); };
    }
    static void Clear() { Table().clear(); }

private:
    using ByName = std::map<std::string, std::shared_ptr<void>>;
    struct Loaded : EngineState {
        std::map<std::type_index, ByName> byType;
    };
    static std::map<std::type_index, ByName>& Table() { return State<Loaded>().byType; }
    static std::map<std::type_index, std::function<std::shared_ptr<void>(const std::string&)>>& Loaders() {
        static std::map<std::type_index, std::function<std::shared_ptr<void>(const std::string&)>> l;
        return l;
    }
};

}  // namespace engine

/*
 * Keeps the type descriptions that loaders look up by registered name or by C++ type. Add() makes
 * or empties an entry owned by types_, and Bind() then points the C++ type's name at that same
 * entry, so both lookups lead to one TypeInfo.
 */
#include "engine/io/Registry.h"

#include <cassert>

namespace engine {

const FieldInfo* TypeInfo::FindField(const std::string& field) const {
    // Goes from the type itself towards its bases, so a derived field hides a base field of the
    // same name. The pointer is into the fields list and holds only until that list changes.
    for (const TypeInfo* t = this; t; t = t->base)
        for (const auto& f : t->fields)
            if (f.name == field) return &f;
    return nullptr;
}

const std::function<void(Component&)>* TypeInfo::FindMethod(const std::string& method) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (auto it = t->methods.find(method); it != t->methods.end()) return &it->second;
    return nullptr;
}

Registry& Registry::Get() {
    static Registry r;
    return r;
}

TypeInfo& Registry::Add(const std::string& name) {
    assert(!frozen_ && "types are registered before engines run on threads");
    auto& slot = types_[name];
    // Registering again replaces the field list (modules may be installed more than once in tests).
    if (slot)
        *slot = TypeInfo{};
    else
        slot = std::make_unique<TypeInfo>();
    slot->name = name;
    return *slot;
}

const TypeInfo* Registry::Find(const std::string& name) const {
    auto it = types_.find(name);
    return it == types_.end() ? nullptr : it->second.get();
}

const TypeInfo* Registry::FindByType(const std::type_info& t) const {
    auto it = byType_.find(std::string_view(t.name()));
    return it == byType_.end() ? nullptr : it->second;
}

void Registry::Bind(const std::type_info& t, TypeInfo& info) { byType_[t.name()] = &info; }

std::vector<std::string> Registry::Names() const {
    std::vector<std::string> out;
    for (auto& [n, _] : types_) out.push_back(n);
    return out;
}

}  // namespace engine

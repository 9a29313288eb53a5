#pragma once
// Component and record types known to scene files, with their fields by name.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/io/FieldCodec.h"

namespace engine {

struct FieldInfo {
    std::string name;
    // Reads the JSON value into the field of obj; throws LoadError (through ctx) on bad data.
    std::function<void(void* obj, const nlohmann::json& value, LoadContext& ctx)> read;
    // In a copy of a prototype, points the field's references into the copy and gives it its own
    // inline records. Null when the field's type can hold neither.
    std::function<void(void* obj, const CopyMap& map)> fixCopy;
    // Whether the field holds the same value in a and b; references are the same when map pairs
    // a's target with b's, inline records when their fields are the same.
    std::function<bool(const void* a, const void* b, const CopyMap& map)> same;
};

struct TypeInfo {
    std::string name;
    bool isComponent = false;
    std::function<Component*()> createComponent;  // components only
    // A copy of a component of this type, and a copy into a retired one; null when the type cannot
    // be copied (its templates are then built from the file every time).
    Component* (*copyComponent)(const Component&) = nullptr;
    void (*assignComponent)(Component&, const Component&) = nullptr;
    std::vector<FieldInfo> fields;
    // No-argument operations a scene may bind to (button clicks and the like).
    std::map<std::string, std::function<void(Component&)>> methods;
    const TypeInfo* base = nullptr;  // fields and methods of the base type are accepted too

    const FieldInfo* FindField(const std::string& field) const;
    const std::function<void(Component&)>* FindMethod(const std::string& method) const;
};

// The one registry of the process: registration data, written while the program sets up (before
// engines run on threads) and only read afterwards, so every engine shares it. Freeze() makes a late
// registration an assert.
class Registry {
public:
    static Registry& Get();
    // Registering a name again clears its entry in place, so pointers to it (bases) stay valid.
    TypeInfo& Add(const std::string& name);
    const TypeInfo* Find(const std::string& name) const;
    // Type info registered for a C++ type (by typeid), or null.
    const TypeInfo* FindByType(const std::type_info& t) const;
    void Bind(const std::type_info& t, TypeInfo& info);
    std::vector<std::string> Names() const;
    void Freeze() { frozen_ = true; }
    bool frozen() const { return frozen_; }

private:
    bool frozen_ = false;
    std::map<std::string, std::unique_ptr<TypeInfo>> types_;
    std::map<std::string, TypeInfo*, std::less<>> byType_;  // found by a type's name without a copy
};

// Fluent field list: RegisterComponent<Foo>("Foo").Field("speed", &Foo::speed).Field(...);
template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}
    template <class C, class F>
    TypeBuilder& Field(const char* name, F C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        info_.fields.push_back({name, [member](void* obj, const nlohmann::json& v, LoadContext& ctx) {
                                    FieldCodec<F>::Read(v, static_cast<T*>(obj)->*member, ctx);
                                }, nullptr, [member](const void* a, const void* b, const CopyMap& map) {
                                    return FieldSame<F>::Equal(static_cast<const T*>(a)->*member,
                                                               static_cast<const T*>(b)->*member, map);
                                }});
        if constexpr (CopyFix<F>::needed)
            info_.fields.back().fixCopy = [member](void* obj, const CopyMap& map) {
                CopyFix<F>::Apply(static_cast<T*>(obj)->*member, map);
            };
        return *this;
    }
    // An operation scene files may call: {"target": {"ref": "id", "component": "T"}, "method": name}.
    template <class C>
    TypeBuilder& Method(const char* name, void (C::*fn)()) {
        static_assert(std::is_base_of_v<C, T>);
        info_.methods[name] = [fn](Component& c) { (static_cast<T&>(c).*fn)(); };
        return *this;
    }
    // Fields registered for a base type B apply to T too.
    template <class B>
    TypeBuilder& Base() {
        info_.base = Registry::Get().FindByType(typeid(B));
        return *this;
    }
    TypeInfo& info() { return info_; }

private:
    TypeInfo& info_;
};

template <class T>
TypeBuilder<T> RegisterComponent(const char* name) {
    TypeInfo& info = Registry::Get().Add(name);
    info.isComponent = true;
    info.createComponent = [] {
        T* c = new T();
        c->template NoteOverrides<T>();
        return static_cast<Component*>(c);
    };
    if constexpr (std::is_copy_constructible_v<T> && std::is_copy_assignable_v<T>) {
        info.copyComponent = [](const Component& proto) -> Component* { return new T(static_cast<const T&>(proto)); };
        info.assignComponent = [](Component& into, const Component& proto) {
            static_cast<T&>(into) = static_cast<const T&>(proto);
        };
    }
    Registry::Get().Bind(typeid(T), info);
    return TypeBuilder<T>(info);
}

// A plain record (struct) usable as a nested field value: {"field": value, ...}.
template <class T>
TypeBuilder<T> RegisterRecord(const char* name) {
    TypeInfo& info = Registry::Get().Add(name);
    Registry::Get().Bind(typeid(T), info);
    return TypeBuilder<T>(info);
}

}  // namespace engine

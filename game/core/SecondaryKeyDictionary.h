#pragma once
#include <type_traits>
#include <unordered_map>
#include <utility>

#include "engine/core/Log.h"
#include "game/core/CoreExceptions.h"

namespace secondary_key_detail {

// The maps and the operations both forms share: values by primary key P, links from secondary S to P.
template <class P, class S, class V>
class Base {
public:
    // Throws InvalidOperationException (and changes nothing) when the primary key is present.
    void Add(const P& key, const V& value) {
        if (primaryDictionary.contains(key)) throw InvalidOperationException("Primary key already exist");
        primaryDictionary.emplace(key, value);
    }
    // Add, then LinkSecondaryKey. Fails before linking anything when the primary key is present.
    void Add(const P& key, const V& value, const S& secondaryKey) {
        Add(key, value);
        LinkSecondaryKey(key, secondaryKey);
    }
    // Throws InvalidOperationException when the primary key is absent. Relinking a secondary key
    // that already links somewhere logs a warning.
    void LinkSecondaryKey(const P& primaryKey, const S& secondaryKey) {
        if (!primaryDictionary.contains(primaryKey))
            throw InvalidOperationException("Primary key not found, cannot link a secondary key to it");
        auto [link, added] = secondaryKeyLink.try_emplace(secondaryKey, primaryKey);
        if (added) return;
        engine::Log::Warning("Secondary key already exists, replacing orginal key with new one");
        link->second = primaryKey;
    }
    // Throws KeyNotFoundException when absent.
    const V& GetValueFromPrimary(const P& primaryKey) const {
        auto it = primaryDictionary.find(primaryKey);
        if (it == primaryDictionary.end()) throw KeyNotFoundException("primary key not found");
        return it->second;
    }
    // Throws KeyNotFoundException when the secondary key has no link.
    const V& GetValueFromSecondary(const S& secondaryKey) const {
        auto it = secondaryKeyLink.find(secondaryKey);
        if (it == secondaryKeyLink.end()) throw KeyNotFoundException("Secondary not found");
        return GetValueFromPrimary(it->second);
    }
    bool ContainsPrimaryKey(const P& primaryKey) const { return primaryDictionary.contains(primaryKey); }
    // True when the key links to a primary key that is present.
    bool ContainsSecondaryKey(const S& secondaryKey) const {
        auto it = secondaryKeyLink.find(secondaryKey);
        return it != secondaryKeyLink.end() && primaryDictionary.contains(it->second);
    }

protected:
    std::unordered_map<P, V> primaryDictionary;
    std::unordered_map<S, P> secondaryKeyLink;
};

}  // namespace secondary_key_detail

// A dictionary whose values have a primary key and may be reached through any number of secondary
// keys, each linking to one primary key. There is no removal.
//   SecondaryKeyDictionary<K, V>     primary and secondary keys of one type
//   SecondaryKeyDictionary<P, S, V>  primary keys P, secondary keys S
// Keys need std::hash and ==. Returned references stay valid while the dictionary lives.
template <class... Ts>
class SecondaryKeyDictionary;

template <class K, class V>
class SecondaryKeyDictionary<K, V> : public secondary_key_detail::Base<K, K, V> {
public:
    // A primary key wins over the same key used as a secondary one. Throws KeyNotFoundException.
    const V& GetValueFromEither(const K& key) const {
        if (this->ContainsPrimaryKey(key)) return this->GetValueFromPrimary(key);
        if (this->secondaryKeyLink.contains(key)) return this->GetValueFromSecondary(key);
        throw KeyNotFoundException("Key not found");
    }
    const V& operator[](const K& key) const { return GetValueFromEither(key); }
    bool ContainsKey(const K& key) const { return this->ContainsPrimaryKey(key) || this->ContainsSecondaryKey(key); }
};

template <class P, class S, class V>
class SecondaryKeyDictionary<P, S, V> : public secondary_key_detail::Base<P, S, V> {
public:
    // The primary's value when present, else the secondary's. Throws KeyNotFoundException.
    const V& GetValueFromEither(const P& primary, const S& secondary) const {
        if (this->ContainsPrimaryKey(primary)) return this->GetValueFromPrimary(primary);
        if (this->secondaryKeyLink.contains(secondary)) return this->GetValueFromSecondary(secondary);
        throw KeyNotFoundException("Key not found");
    }
    const V& operator[](const P& primaryKey) const { return this->GetValueFromPrimary(primaryKey); }
    const V& operator[](const S& secondaryKey) const
        requires(!std::is_same_v<P, S>)
    {
        return this->GetValueFromSecondary(secondaryKey);
    }
    const V& operator[](const std::pair<P, S>& keys) const { return GetValueFromEither(keys.first, keys.second); }
    bool ContainsKey(const P& primaryKey) const { return this->ContainsPrimaryKey(primaryKey); }
    bool ContainsKey(const S& secondaryKey) const
        requires(!std::is_same_v<P, S>)
    {
        return this->ContainsSecondaryKey(secondaryKey);
    }
};

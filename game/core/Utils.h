#pragma once
#include <array>

#include "engine/core/Random.h"

// The declared values of an enumeration, in declaration order. C++ cannot list them by itself, so
// each enumeration that is drawn at random specialises this next to its declaration:
//   template <> struct EnumValues<FakeUserProfile> {
//       static constexpr std::array values{FakeUserProfile::eCasual, ...};
//   };
template <class T>
struct EnumValues;

class Utils {
public:
    Utils() = delete;

    // One of T's declared values, each equally likely (the engine's shared random source).
    template <class T>
    static T RandomEnumValue() {
        const auto& values = EnumValues<T>::values;
        static_assert(values.size() > 0, "an enumeration without values has nothing to draw");
        return values[size_t(engine::Random::Range(0, int(values.size())))];
    }
};

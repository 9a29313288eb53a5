#pragma once
#include <string>
#include <typeinfo>

// The readable, namespace-qualified name of a C++ type ("ZevurEzad::Units::SnakeLeader").
std::string TypeName(const std::type_info& type);

template <class T>
const std::string& TypeName() {
    static const std::string name = TypeName(typeid(T));
    return name;
}

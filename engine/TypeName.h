// Readable names of C++ types for log lines and for naming objects after their component.
#pragma once

#include <string>
#include <typeinfo>

namespace engine {

// "OrvaneKit::AudioSourcePool" for a mangled type name.
std::string Demangle(const char* mangled);

template <class T>
std::string TypeName() {
    return Demangle(typeid(T).name());
}

// The name without its namespaces or template arguments: "AudioSourcePool".
std::string ShortName(const std::string& fullName);

template <class T>
std::string ShortTypeName() {
    return ShortName(TypeName<T>());
}

}  // namespace engine

/*
 * Turns compiler type names into readable ones and shortens them.
 */
#include "engine/TypeName.h"

#include <cxxabi.h>
#include <cstdlib>
#include <memory>

namespace engine {

std::string Demangle(const char* mangled) {
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence free as the deleter.
    std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                               std::free);
    return status == 0 && out ? std::string(out.get()) : std::string(mangled);
}

std::string ShortName(const std::string& fullName) {
    std::string name = fullName;
    // Arguments go first, so a "::" inside them isn't found: "a::Pool<b::C>" becomes "a::Pool",
    // then "Pool".
    if (auto lt = name.find('<'); lt != std::string::npos) name.resize(lt);
    if (auto colons = name.rfind("::"); colons != std::string::npos) name = name.substr(colons + 2);
    return name;
}

}  // namespace engine

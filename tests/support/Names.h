#pragma once

#include <string>

namespace test_support {

// prefix + i, built by appending: GCC 12 misreports "literal" + std::to_string(i) in release builds
// (-Wrestrict).
inline std::string Numbered(const char* prefix, int i) {
    std::string name = prefix;
    name += std::to_string(i);
    return name;
}

}  // namespace test_support

#pragma once

#include <filesystem>
#include <string>

namespace test_support {

// The whole content of a file under tests/data; fails the calling test when it cannot be read.
std::string ReadTestData(const std::filesystem::path& name);

}  // namespace test_support

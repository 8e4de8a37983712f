/*
 * Reads a file below QUORVEL_TEST_DATA as raw bytes; a missing one is recorded as a test failure
 * but still returns an empty string.
 */
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace test_support {

std::string ReadTestData(const std::filesystem::path& name) {
    std::ifstream in(std::filesystem::path(QUORVEL_TEST_DATA) / name, std::ios::binary);
    EXPECT_TRUE(in.good()) << "missing test data " << name;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace test_support

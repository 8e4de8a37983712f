/*
 * Generates a thousand GUIDs, checks the layout of each one and requires that no two are equal.
 */
#include "engine/crypto/Guid.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(GuidTest, IsARandomVersionFourGuidInLowerCaseText) {
    std::set<std::string> seen;
    for (int n = 0; n < 1000; ++n) {
        std::string guid = engine::crypto::NewGuid();
        ASSERT_EQ(guid.size(), 36u);
        for (std::size_t i = 0; i < guid.size(); ++i) {
            if (i == 8 || i == 13 || i == 18 || i == 23) {
                ASSERT_EQ(guid[i], '-') << guid;
            } else {
                ASSERT_TRUE((guid[i] >= '0' && guid[i] <= '9') || (guid[i] >= 'a' && guid[i] <= 'f')) << guid;
            }
        }
        // The digit that opens the third group holds the version.
        EXPECT_EQ(guid[14], '4') << guid;
        // The digit that opens the fourth group has the variant bits 10 on top, which leaves 8, 9,
        // a or b.
        EXPECT_NE(std::string("89ab").find(guid[19]), std::string::npos) << guid;
        seen.insert(guid);
    }
    EXPECT_EQ(seen.size(), 1000u);
}

}  // namespace

/*
 * Checks which content addresses are passed through a function supplied by the caller, and that
 * each answer is remembered until it is flushed. Set installs the function, and Apply then returns
 * either its result or the address as it was.
 */
#include "engine/content/AddressRewriter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct RewriteCase {
    const char* address;
    const char* expected;
};

class AddressRewriterTest : public ::testing::TestWithParam<RewriteCase> {};

TEST_P(AddressRewriterTest, OnlyAddressesBeginningWithHttpAreRewritten) {
    engine::content::AddressRewriter rewriter;
    rewriter.Set([](const std::string& address) { return "[" + address + "]"; });
    EXPECT_EQ(rewriter.Apply(GetParam().address), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Addresses, AddressRewriterTest,
                         ::testing::Values(RewriteCase{"http://cdn/a.png", "[http://cdn/a.png]"},
                                           RewriteCase{"https://cdn/a.png", "[https://cdn/a.png]"},
                                           RewriteCase{"httpfoo", "[httpfoo]"},
                                           RewriteCase{"music/a.ogg", "music/a.ogg"},
                                           RewriteCase{"file:///pack/a.png", "file:///pack/a.png"},
                                           RewriteCase{"HTTP://cdn/a.png", "HTTP://cdn/a.png"},
                                           RewriteCase{"", ""}));

TEST(AddressRewriterCacheTest, EachAddressIsRewrittenOnceUntilTheCacheIsFlushed) {
    engine::content::AddressRewriter rewriter;
    int calls = 0;
    // The counter makes each call's answer different, so a repeated ?1 can only come from the
    // cache.
    rewriter.Set([&](const std::string& address) { return address + "?" + std::to_string(++calls); });
    EXPECT_EQ(rewriter.Apply("http://a"), "http://a?1");
    EXPECT_EQ(rewriter.Apply("http://a"), "http://a?1");
    EXPECT_EQ(rewriter.Apply("http://b"), "http://b?2");
    rewriter.Flush();
    EXPECT_EQ(rewriter.Apply("http://a"), "http://a?3");
    rewriter.Set({});
    // With the function removed the address comes back plain, although ?3 was remembered for it
    // just before.
    EXPECT_EQ(rewriter.Apply("http://a"), "http://a");
}

}  // namespace

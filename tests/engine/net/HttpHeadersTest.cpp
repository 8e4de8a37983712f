/*
 * Checks the header list's lookup and replacement rules and the fraction that HttpProgress works
 * out.
 */
#include "engine/net/HttpHeaders.h"

#include <gtest/gtest.h>

#include "engine/net/HttpClient.h"

namespace {

using engine::net::HttpHeaders;

// Add keeps duplicates and Get returns the first, "a". Set removes both copies and appends the new
// one, so Verify moves to the front.
TEST(HttpHeadersTest, LookupIgnoresCaseAndSetReplacesEveryCopy) {
    HttpHeaders headers;
    headers.Add("Set-Token", "a");
    headers.Add("set-token", "b");
    headers.Add("Verify", "v");
    EXPECT_EQ(headers.Get("SET-TOKEN"), "a");
    EXPECT_EQ(headers.Get("user-id"), "");
    EXPECT_EQ(headers.Find("user-id"), nullptr);
    headers.Set("SET-token", "c");
    ASSERT_EQ(headers.Entries().size(), 2u);
    EXPECT_EQ(headers.Entries()[0].first, "Verify");
    EXPECT_EQ(headers.Entries()[1], (HttpHeaders::Entry{"SET-token", "c"}));
    EXPECT_FALSE(engine::net::HeaderNameEquals("token", "tokens"));
}

// An unknown total (-1) gives 0, an empty file counts as done, and 300 of 200 is capped at 1.
TEST(HttpProgressTest, FractionOfKnownUnknownAndEmptySizes) {
    EXPECT_DOUBLE_EQ((engine::net::HttpProgress{50, 200}.Fraction()), 0.25);
    EXPECT_DOUBLE_EQ((engine::net::HttpProgress{50, -1}.Fraction()), 0.0);
    EXPECT_DOUBLE_EQ((engine::net::HttpProgress{0, 0}.Fraction()), 1.0);
    EXPECT_DOUBLE_EQ((engine::net::HttpProgress{300, 200}.Fraction()), 1.0);
}

}  // namespace

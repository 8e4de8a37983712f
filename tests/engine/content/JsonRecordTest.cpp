/*
 * Checks how records are read from and written to JSON through the JsonFields overloads declared
 * beside them. One visit list per type serves both directions: it supplies the keys, the writing
 * order and the names found in error messages. The tests cover defaults kept for missing fields,
 * the exact message for each refusal, and a round trip.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/content/JsonRecord.h"

using engine::content::JsonReadLimits;
using engine::content::ReadJsonRecord;
using engine::content::WriteJsonRecord;

namespace recordtest {

// The defaults are neither zero nor empty, so a test can tell a kept default from a cleared
// member.
struct Inner {
    int count = 7;
    std::string label = "none";
};

struct Outer {
    bool enabled = true;
    double ratio = 0.5;
    std::int64_t big = 0;
    std::uint8_t byte = 9;
    std::optional<int> maybe;
    Inner inner;
    std::vector<Inner> items{Inner{}, Inner{}};
    engine::Color32 colour{1, 2, 3, 4};
};

// The overloads live in the namespace of their records so that argument-dependent lookup can find
// them from the reader's templates. A member without a visit line is neither read nor written.
template <class Visit>
void JsonFields(Visit& visit, Inner& inner) {
    visit("count", inner.count);
    visit("label", inner.label);
}

template <class Visit>
void JsonFields(Visit& visit, Outer& outer) {
    visit("enabled", outer.enabled);
    visit("ratio", outer.ratio);
    visit("big", outer.big);
    visit("byte", outer.byte);
    visit("maybe", outer.maybe);
    visit("inner", outer.inner);
    visit("items", outer.items);
    visit("colour", outer.colour);
}

}  // namespace recordtest

namespace {

using recordtest::Outer;

TEST(JsonRecord, ReadsEachFieldTypeAndKeepsWhatIsMissing) {
    Outer record;
    std::string error;
    // The value for "big" is INT64_MIN, whose magnitude is one more than INT64_MAX, so it cannot
    // be read as a positive number and then negated. The unknown key "other" is ignored.
    ASSERT_TRUE(ReadJsonRecord(R"({"enabled": false, "ratio": 1e300, "big": -9223372036854775808, "byte": 255,
                                   "maybe": 3, "inner": {"label": "x"}, "items": [{"count": 1}],
                                   "colour": {"b": 30}, "other": [1]})",
                               record, error))
        << error;
    EXPECT_FALSE(record.enabled);
    EXPECT_EQ(record.ratio, 1e300) << "a double holds what a float cannot";
    EXPECT_EQ(record.big, INT64_MIN);
    EXPECT_EQ(record.byte, 255);
    EXPECT_EQ(record.maybe, 3);
    EXPECT_EQ(record.inner.count, 7) << "a nested record keeps its missing members";
    EXPECT_EQ(record.inner.label, "x");
    ASSERT_EQ(record.items.size(), 1u) << "a list replaces the default list";
    EXPECT_EQ(record.items[0].count, 1);
    EXPECT_EQ(record.items[0].label, "none") << "a list entry starts from the entry's defaults";
    EXPECT_EQ(record.colour, (engine::Color32{1, 2, 30, 4}));
}

struct RefuseCase {
    const char* json;
    const char* error;
};

class JsonRecordRefuses : public ::testing::TestWithParam<RefuseCase> {};

TEST_P(JsonRecordRefuses, NamesTheField) {
    Outer record;
    std::string error;
    JsonReadLimits limits;
    // Two entries match the length of the default list, so the case with three is the first to be
    // too long. The 200 bytes leave room for the other cases and stop the padded label.
    limits.maxListEntries = 2;
    limits.maxTextBytes = 200;
    EXPECT_FALSE(ReadJsonRecord(GetParam().json, record, error, limits));
    EXPECT_EQ(error, GetParam().error);
}

// Paths in the messages join members with dots and count list entries from 0, so items[1] is the
// second. A whole value written as a decimal counts as an integer: 256.0 fails on the range of a
// byte, while 1.5 fails as no integer.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonRecordRefuses,
    ::testing::Values(
        RefuseCase{R"({"enabled": 1})", "enabled is not true or false"},
        RefuseCase{R"({"maybe": 1.5})", "maybe is not an integer"},
        RefuseCase{R"({"maybe": "1"})", "maybe is not an integer"},
        RefuseCase{R"({"big": 9223372036854775808})", "big is out of range"},
        RefuseCase{R"({"big": 9.3e18})", "big is out of range"},
        RefuseCase{R"({"byte": 256.0})", "byte is out of range"},
        RefuseCase{R"({"items": [{}, {}, {}]})", "items has more than 2 entries"},
        RefuseCase{R"({"items": [{}, {"label": 4}]})", "items[1].label is not a text"},
        RefuseCase{R"({"inner": {"count": true}})", "inner.count is not an integer"},
        RefuseCase{R"({"colour": {"g": -1}})", "colour.g is out of range"},
        RefuseCase{R"("text")", "the document is not an object"},
        RefuseCase{
            R"({"inner": {"label": "                                                                                                                                                                                                    "}})",
            "the text is larger than 200 bytes"}));

TEST(JsonRecord, WritesFieldsInOrderAndNullForAnEmptyOptional) {
    Outer record;
    record.items.resize(1);
    EXPECT_EQ(
        WriteJsonRecord(record),
        R"({"enabled":true,"ratio":0.5,"big":0,"byte":9,"maybe":null,"inner":{"count":7,"label":"none"},)"
        R"("items":[{"count":7,"label":"none"}],"colour":{"r":1,"g":2,"b":3,"a":4}})");
    Outer back;
    std::string error;
    // The target starts with a value here and with two default items, so the match below shows
    // that reading clears the one and replaces the other.
    back.maybe = 5;
    ASSERT_TRUE(ReadJsonRecord(WriteJsonRecord(record), back, error)) << error;
    EXPECT_FALSE(back.maybe.has_value()) << "null reads as empty";
    EXPECT_EQ(WriteJsonRecord(back), WriteJsonRecord(record));
}

}  // namespace

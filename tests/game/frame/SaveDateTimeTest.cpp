/*
 * Checks the text form of save dates in both directions: formatting an instant in each date kind,
 * and parsing ISO 8601 texts back. The stored time is an instant, and the kind decides whether the
 * text ends in Z, in the local offset or in nothing. Tests that depend on the local offset set the
 * process's time zone for their own scope, and a table of texts covers what the parser accepts and
 * refuses.
 */
#include "game/frame/SaveDateTime.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <time.h>

#include <optional>
#include <string>

namespace {

using namespace std::chrono;

// The calendar fields are read as UTC, whatever TZ says. The cast cuts the sum to the clock's own
// tick, so on a clock coarser than nanoseconds the last digits of ns are lost.
system_clock::time_point At(int y, unsigned mo, unsigned d, int h, int mi, int s, std::int64_t ns = 0) {
    auto time = sys_days(year(y) / mo / d) + hours(h) + minutes(mi) + seconds(s) + nanoseconds(ns);
    return time_point_cast<system_clock::duration>(time);
}

// Sets the process's time zone for one test (POSIX form: "TST-8" is eight hours east of UTC).
class ZoneScope {
public:
    // The old value is copied because setenv may overwrite the memory that getenv points to. The C
    // library picks up the new zone at tzset.
    explicit ZoneScope(const char* zone) {
        if (const char* old = getenv("TZ"))
            saved_ = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    // A variable that was not set is removed again, since an empty TZ is not the same as none.
    ~ZoneScope() {
        if (saved_) {
            setenv("TZ", saved_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

private:
    // Empty when TZ was not set before.
    std::optional<std::string> saved_;
};

TEST(SaveDateTimeTest, WritesTheRoundTripFormInEachKind) {
    // The text has seven decimals, so 123'456'789 ns becomes .1234567: the last two digits are
    // cut, not rounded.
    auto instant = At(2024, 3, 1, 8, 5, 9, 123'456'789);
    EXPECT_EQ(FormatRoundTrip({instant, DateKind::Utc}), "2024-03-01T08:05:09.1234567Z");
    EXPECT_EQ(FormatRoundTrip({instant, DateKind::Unspecified}), "2024-03-01T08:05:09.1234567");
    // This is 100 ns before 1970, a negative count. The split into day and time has to round down;
    // rounding towards zero would land on the wrong day.
    EXPECT_EQ(FormatRoundTrip({At(1969, 12, 31, 23, 59, 59, 999'999'900), DateKind::Utc}),
              "1969-12-31T23:59:59.9999999Z");
    EXPECT_EQ(FormatRoundTrip({At(2000, 2, 29, 0, 0, 0), DateKind::Utc}), "2000-02-29T00:00:00.0000000Z");
    {
        ZoneScope zone("TST-8");
        EXPECT_EQ(FormatRoundTrip({instant, DateKind::Local}), "2024-03-01T16:05:09.1234567+08:00");
    }
    {
        // POSIX signs are reversed: +3:30 lies west of UTC, so 08:05 becomes 04:35 and the text
        // ends in -03:30.
        ZoneScope zone("NST+3:30");
        EXPECT_EQ(FormatRoundTrip({instant, DateKind::Local}), "2024-03-01T04:35:09.1234567-03:30");
    }
}

TEST(SaveDateTimeTest, EveryKindReadsBackToTheSameValue) {
    ZoneScope zone("TST-8");
    for (DateKind kind : {DateKind::Utc, DateKind::Local, DateKind::Unspecified}) {
        // The fraction is a multiple of 100 ns, so seven decimals lose nothing. Eight hours east,
        // the local text already falls in 2032.
        SaveDateTime value{At(2031, 12, 31, 23, 59, 59, 999'999'900), kind};
        EXPECT_EQ(ParseDateTime(FormatRoundTrip(value)), value) << FormatRoundTrip(value);
    }
}

struct ParseCase {
    const char* text;
    // No value means that the text must be refused.
    std::optional<SaveDateTime> expected;
    friend void PrintTo(const ParseCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }
};

class SaveDateTimeParseTest : public testing::TestWithParam<ParseCase> {};

TEST_P(SaveDateTimeParseTest, ReadsIso8601) {
    auto parsed = ParseDateTime(GetParam().text);
    // Stops here on a mismatch, so expected surely holds a value where it is read below.
    ASSERT_EQ(parsed.has_value(), GetParam().expected.has_value()) << GetParam().text;
    if (parsed) {
        EXPECT_EQ(parsed->kind, GetParam().expected->kind) << GetParam().text;
        EXPECT_EQ(parsed->time, GetParam().expected->time) << GetParam().text;
    }
}

// Ends in 700 because the texts carry seven decimals; the one with nine must drop its last two
// digits to match.
const auto kMarch1st = At(2024, 3, 1, 8, 5, 9, 123'456'700);

// An offset gives kind Local with the instant moved to UTC: 16:05 at +08:00 and 04:35 at -03:30
// are both 08:05. Without a suffix the digits are kept as they stand and the kind is Unspecified.
INSTANTIATE_TEST_SUITE_P(
    Texts, SaveDateTimeParseTest,
    testing::Values(ParseCase{"2024-03-01T08:05:09.1234567Z", SaveDateTime{kMarch1st, DateKind::Utc}},
                    ParseCase{"2024-03-01T16:05:09.1234567+08:00", SaveDateTime{kMarch1st, DateKind::Local}},
                    ParseCase{"2024-03-01T04:35:09.1234567-03:30", SaveDateTime{kMarch1st, DateKind::Local}},
                    ParseCase{"2024-03-01T16:05:09.1234567+0800", SaveDateTime{kMarch1st, DateKind::Local}},
                    ParseCase{"2024-03-01T16:05:09.1234567+08", SaveDateTime{kMarch1st, DateKind::Local}},
                    ParseCase{"2024-03-01T08:05:09.123456789z", SaveDateTime{kMarch1st, DateKind::Utc}},
                    ParseCase{"  2024-03-01 08:05:09.12\t",
                              SaveDateTime{At(2024, 3, 1, 8, 5, 9, 120'000'000), DateKind::Unspecified}},
                    ParseCase{"2024-03-01T08:05",
                              SaveDateTime{At(2024, 3, 1, 8, 5, 0), DateKind::Unspecified}},
                    ParseCase{"2024-03-01", SaveDateTime{At(2024, 3, 1, 0, 0, 0), DateKind::Unspecified}},
                    ParseCase{"1700-01-01T00:00:00Z", SaveDateTime{At(1700, 1, 1, 0, 0, 0), DateKind::Utc}},
                    ParseCase{"", std::nullopt}, ParseCase{"2024-02-30", std::nullopt},
                    ParseCase{"2024-13-01", std::nullopt}, ParseCase{"2024-3-01", std::nullopt},
                    ParseCase{"2024-03-01T24:00:00", std::nullopt},
                    ParseCase{"2024-03-01T08:05:60", std::nullopt}, ParseCase{"2024-03-01T08", std::nullopt},
                    ParseCase{"2024-03-01T08:05:09.", std::nullopt},
                    ParseCase{"2024-03-01T08:05:09Zjunk", std::nullopt},
                    ParseCase{"2024-03-01T08:05:09+15:00", std::nullopt},
                    ParseCase{"2024-03-01T08:05:09+8", std::nullopt}, ParseCase{"2024-03-01Z", std::nullopt},
                    // Outside what the clock can hold.
                    ParseCase{"0001-01-01T00:00:00.0000000", std::nullopt},
                    ParseCase{"9999-12-31T23:59:59.9999999Z", std::nullopt}));

}  // namespace

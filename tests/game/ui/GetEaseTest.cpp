/*
 * Checks easing tables that are read either by sample index or by a progress value that is
 * interpolated between samples. The first test walks through every table for its ends and its
 * rising order, and later ones compare chosen answers exactly. The remaining cases feed in
 * progress values, indexes and ids outside the normal range, which must still give a defined
 * result. Exact float comparison is used throughout, so a change in the order of arithmetic can
 * fail a test.
 */
#include "game/ui/GetEase.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using InLevel::GetEase;

TEST(GetEaseTest, EveryTableRunsFromZeroToOneExceptZeroAndOne) {
    const auto& tables = GetEase::EaseInfos();
    for (int id = 0; id < GetEase::kTableCount; ++id) {
        // The id doubles as the position in the array, so reordering the tables without their
        // codes would fail here.
        EXPECT_EQ(tables[id].code, id);
        // Two tables are constant: One already starts at 1 and Zero still ends at 0. The others go
        // from 0 to 1.
        float first = id == static_cast<int>(EaseType::One) ? 1.0f : 0.0f;
        float last = id == static_cast<int>(EaseType::Zero) ? 0.0f : 1.0f;
        EXPECT_EQ(GetEase::GetEaseWithIndex(0, id), first) << id;
        EXPECT_EQ(GetEase::GetEaseWithIndex(100, id), last) << id;
        EXPECT_EQ(GetEase::GetEaseWithProgress(0.0f, id), first) << id;
        EXPECT_EQ(GetEase::GetEaseWithProgress(1.0f, id), last) << id;
        // Progress beyond either end holds the end sample instead of continuing the curve.
        EXPECT_EQ(GetEase::GetEaseWithProgress(1.5f, id), last) << id;
        EXPECT_EQ(GetEase::GetEaseWithProgress(-0.5f, id), first) << id;
        // Stops at 99 because k + 1 then reaches sample 100, the last one. Equal neighbours are
        // allowed, which the constant tables need.
        for (int k = 0; k < 100; ++k) {
            EXPECT_LE(tables[id].progress[k], tables[id].progress[k + 1]) << id << " " << k;
        }
    }
    for (float sample : tables[static_cast<int>(EaseType::Zero)].progress)
        EXPECT_EQ(sample, 0.0f);
    for (float sample : tables[static_cast<int>(EaseType::One)].progress)
        EXPECT_EQ(sample, 1.0f);
}

struct EaseCase {
    float progress;
    EaseType ease;
    float value;
    friend void PrintTo(const EaseCase& c, std::ostream* os) {
        *os << c.progress << " ease " << static_cast<int>(c.ease);
    }
};

class GetEaseProgressTest : public testing::TestWithParam<EaseCase> {};

// Single-precision answers computed separately from the table rules.
TEST_P(GetEaseProgressTest, GivesTheSingleFloatAnswer) {
    EXPECT_EQ(GetEase::GetEaseWithProgress(GetParam().progress, GetParam().ease), GetParam().value)
        << GetParam().progress << " " << static_cast<int>(GetParam().ease);
}

// Progress times 100 gives the position in the table. For 0.505 that is 50.5, so the result is the
// mean of 0.25 and 0.2601, or 0.25505. For -0.005 it is -0.5, half a segment below sample 0, so
// InSine gives -0.5 * 0.0001 = -0.00005. At -0.01, a full segment below, the result is back to 0.
INSTANTIATE_TEST_SUITE_P(Values, GetEaseProgressTest,
                         testing::Values(EaseCase{0.5f, EaseType::InSine, 0.25f},
                                         EaseCase{0.5f, EaseType::OutSine, 0.75f},
                                         EaseCase{0.5f, EaseType::InOutSine, 0.5f},
                                         EaseCase{0.25f, EaseType::InOutSine, 0.125f},
                                         EaseCase{0.75f, EaseType::InOutQuart, 0.984375f},
                                         // Halfway between samples 50 (0.25) and 51 (0.2601).
                                         EaseCase{0.505f, EaseType::InSine, 0.255050004f},
                                         EaseCase{0.333f, EaseType::OutQuad, 0.703217149f},
                                         EaseCase{0.777f, EaseType::InQuart, 0.283305764f},
                                         EaseCase{0.12345f, EaseType::InOutQuad, 0.00755921984f},
                                         // Just below 0 the first segment is extended.
                                         EaseCase{-0.005f, EaseType::InSine, -4.99999987e-05f},
                                         EaseCase{-0.005f, EaseType::Liner, -0.00499999989f},
                                         EaseCase{-0.01f, EaseType::Liner, 0.0f}));

// The samples show the power each curve uses: InQuad at 30 is 0.3 cubed, 0.027, and OutCubic at 70
// is 1 - 0.3 to the fourth, 0.9919.
TEST(GetEaseTest, ReadsSingleSamples) {
    EXPECT_EQ(GetEase::GetEaseWithIndex(30, EaseType::InQuad), 0.0270000026f);
    EXPECT_EQ(GetEase::GetEaseWithIndex(70, EaseType::OutCubic), 0.991900027f);
    EXPECT_EQ(GetEase::GetEaseWithIndex(99, EaseType::InOutCubic), 0.999999881f);
    EXPECT_EQ(GetEase::GetEaseWithIndex(37, EaseType::OutQuart), 0.900756359f);
    EXPECT_EQ(GetEase::GetEaseWithIndex(1, EaseType::InSine), 9.99999975e-05f);
}

struct MendedCase {
    // Also used as the test name, so it must be unique and contain just letters and digits.
    const char* what;
    float progress;
    // An int instead of EaseType, so that ids without a table can be passed.
    int ease;
    float value;
    friend void PrintTo(const MendedCase& c, std::ostream* os) { *os << c.what; }
};

class GetEaseMendedTest : public testing::TestWithParam<MendedCase> {};

TEST_P(GetEaseMendedTest, StaysInsideTheTables) {
    EXPECT_EQ(GetEase::GetEaseWithProgress(GetParam().progress, GetParam().ease), GetParam().value);
}

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr int kInSine = static_cast<int>(EaseType::InSine);

// NaN gives 0 for InSine and 1 for id 14, the same as their first samples. 3e7 times 100 is 3e9,
// more than an int can hold, so the range has to be limited before any conversion to an index. Ids
// without a table return the progress itself, still held to at most 1, as the smallest id with
// progress 2.0 shows.
INSTANTIATE_TEST_SUITE_P(
    Cases, GetEaseMendedTest,
    testing::Values(MendedCase{"NaN", kNan, kInSine, 0.0f}, MendedCase{"NaNOne", kNan, 14, 1.0f},
                    MendedCase{"Infinity", kInf, kInSine, 1.0f},
                    MendedCase{"MinusInfinity", -kInf, kInSine, 0.0f},
                    MendedCase{"Huge", 1e30f, kInSine, 1.0f}, MendedCase{"MinusHuge", -1e30f, kInSine, 0.0f},
                    MendedCase{"PastIntRange", 3e7f, 14, 1.0f},
                    // Ids without a table ease linearly.
                    MendedCase{"NegativeId", 0.25f, -1, 0.25f}, MendedCase{"CustomCurveId", 0.25f, 15, 0.25f},
                    MendedCase{"LargeId", 0.75f, 1 << 30, 0.75f},
                    MendedCase{"SmallestId", 2.0f, std::numeric_limits<int>::min(), 1.0f}),
    [](const testing::TestParamInfo<MendedCase>& info) { return info.param.what; });

// Indexes are clamped to 0..100 first, so 101 reads sample 100. An id without a table returns
// index / 100, which makes 50 give 0.5.
TEST(GetEaseTest, IndexOutsideTheTableReadsTheEndSamples) {
    EXPECT_EQ(GetEase::GetEaseWithIndex(-5, EaseType::OutSine), 0.0f);
    EXPECT_EQ(GetEase::GetEaseWithIndex(std::numeric_limits<int>::min(), EaseType::One), 1.0f);
    EXPECT_EQ(GetEase::GetEaseWithIndex(101, EaseType::InSine), 1.0f);
    EXPECT_EQ(GetEase::GetEaseWithIndex(std::numeric_limits<int>::max(), EaseType::Zero), 0.0f);
    EXPECT_EQ(GetEase::GetEaseWithIndex(50, 99), 0.5f);
    EXPECT_EQ(GetEase::GetEaseWithIndex(50, -3), 0.5f);
}

}  // namespace

/*
 * Checks how speed, effect volume and offset travel between the static fields of SettingsControl
 * and the encrypted store, and how raw speed and offset are mapped to the values in use. The
 * fields are static and outlive a test unless StaticReset puts them back, so the tests set or load
 * them before reading.
 */
#include "game/frame/SettingsControl.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/core/Statics.h"
#include "engine/store/MemoryPreferenceStore.h"
#include "game/frame/SaveManagement.h"
#include "tests/game/frame/SaveStoreFixture.h"

namespace {

using SettingsControlTest = SaveStoreFixture;

TEST_F(SettingsControlTest, FirstStartGivesTheDefaults) {
    // Values other than the defaults go in first, so the checks show that LoadSettings itself
    // replaces them when the store is empty. Speed 3.5 then maps to about 7.94.
    SettingsControl::speed = 9;
    SettingsControl::hitFXVolume = 0.2f;
    SettingsControl::offset = 40;
    SettingsControl::LoadSettings();
    EXPECT_EQ(SettingsControl::speed, 3.5f);
    EXPECT_FLOAT_EQ(SettingsControl::MappedSpeed(), 6.0f + 2.5f / 9.0f * 7.0f);
    EXPECT_EQ(SettingsControl::HitFXVolume(), 1.0f);
    EXPECT_EQ(SettingsControl::offset, 0.0f);
    EXPECT_EQ(SettingsControl::OffsetInMillisecond(), 0.0f);
}

TEST_F(SettingsControlTest, SaveWritesTheThreeKeysThatLoadReads) {
    SettingsControl::Save();
    // "settings.speed" -> 3.5 as computed with the openssl command line.
    EXPECT_EQ(store_.Entries().at("1klA8OqeOZgw9U+sTWNEOg=="), "9Hmxpuxs3ipmZTsi4X9q1A==");
    EXPECT_EQ(store_.Entries().size(), 3u);

    SettingsControl::speed = 5.2f;
    SettingsControl::hitFXVolume = 0.34f;
    SettingsControl::offset = -151;
    SettingsControl::Save();
    // Simulates a restart: the fields fall back to their defaults and SaveManagement needs its key
    // and IV again before the entries can be read.
    engine::StaticReset::ResetAll();
    ASSERT_TRUE(SaveManagement::Configure(store_, kTestKeyText, kTestIvText));
    EXPECT_EQ(SettingsControl::speed, 3.5f);
    SettingsControl::LoadSettings();
    EXPECT_EQ(SettingsControl::speed, 5.2f);
    EXPECT_EQ(SettingsControl::hitFXVolume, 0.34f);
    EXPECT_EQ(SettingsControl::offset, -151.0f);
    EXPECT_FLOAT_EQ(SettingsControl::MappedSpeed(), (5.2f - 1) / 9 * 7 + 6);
    EXPECT_EQ(SettingsControl::OffsetInMillisecond(), -205.0f);
}

struct OffsetCase {
    float offset;
    float milliseconds;
    friend void PrintTo(const OffsetCase& c, std::ostream* os) { *os << c.offset; }
};

class OffsetTest : public testing::TestWithParam<OffsetCase> {
protected:
    // The tests write the static offset, which would otherwise carry over into later tests.
    void TearDown() override { engine::StaticReset::ResetAll(); }
};

TEST_P(OffsetTest, RoundsHalfToEvenThenMaps) {
    SettingsControl::offset = GetParam().offset;
    EXPECT_EQ(SettingsControl::OffsetInMillisecond(), GetParam().milliseconds) << GetParam().offset;
}

// Float can't hold 2147483647 exactly and rounds it to 2147483648, so the saturated result is
// compared in the same rounded form.
constexpr float kIntMax = static_cast<float>(std::numeric_limits<int>::max());
constexpr float kIntMin = static_cast<float>(std::numeric_limits<int>::min());

// Up to 100 the offset is unchanged, up to 150 each further unit counts 2, and beyond that 5: 101
// gives 102, 150 gives 200, 151 gives 205. Rounding comes first, so 150.6 becomes 151 and then
// 205.
INSTANTIATE_TEST_SUITE_P(
    Values, OffsetTest,
    testing::Values(OffsetCase{100, 100}, OffsetCase{101, 102}, OffsetCase{150, 200}, OffsetCase{151, 205},
                    OffsetCase{-151, -205}, OffsetCase{-100, -100}, OffsetCase{-101, -102}, OffsetCase{0, 0},
                    OffsetCase{2.5f, 2}, OffsetCase{3.5f, 4}, OffsetCase{-2.5f, -2}, OffsetCase{0.5f, 0},
                    OffsetCase{100.5f, 100}, OffsetCase{150.6f, 205}, OffsetCase{-0.4f, 0},
                    // Beyond the int range and NaN: saturated and 0 instead of an undefined conversion.
                    OffsetCase{std::numeric_limits<float>::quiet_NaN(), 0}, OffsetCase{1e30f, kIntMax},
                    OffsetCase{-1e30f, kIntMin},
                    OffsetCase{std::numeric_limits<float>::infinity(), kIntMax}));

TEST(OffsetMapperTest, KeepsSignAndSaturates) {
    EXPECT_EQ(SettingsControl::OffsetMapper(151), 205);
    EXPECT_EQ(SettingsControl::OffsetMapper(-150), -200);
    // The mapping gives 200 + (429496839 - 150) * 5 = 2147483645; one unit more would pass the int
    // maximum, so larger inputs saturate.
    EXPECT_EQ(SettingsControl::OffsetMapper(429'496'839), 2'147'483'645);
    EXPECT_EQ(SettingsControl::OffsetMapper(std::numeric_limits<int>::max()),
              std::numeric_limits<int>::max());
    EXPECT_EQ(SettingsControl::OffsetMapper(std::numeric_limits<int>::min()),
              std::numeric_limits<int>::min());
}

}  // namespace

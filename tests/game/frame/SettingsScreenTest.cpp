/*
 * Runs the settings screen headless and checks that a change reaches its text and the store. The
 * store is configured and the settings are loaded before the screen is built, because the screen
 * opens with those values. Changes are saved after a short delay and once more when the screen is
 * destroyed.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/store/MemoryPreferenceStore.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/frame/SaveManagement.h"
#include "game/frame/SettingsControl.h"
#include "tests/game/frame/SaveStoreFixture.h"

using namespace engine;
using engine::ui::RectTransform;
using engine::ui::Slider;
using engine::ui::Text;

namespace {

class SettingsScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SaveManagement::Configure(store, kTestKeyText, kTestIvText));
        SettingsControl::LoadSettings();
    }

    Slider* MakeSlider(GameObject* parent, float min, float max) {
        auto* s = GameObject::Create<RectTransform>("slider", parent)->AddComponent<Slider>();
        s->SetRange(min, max);
        return s;
    }
    Text* MakeText(GameObject* parent) {
        return GameObject::Create<RectTransform>("t", parent)->AddComponent<Text>();
    }

    // The screen as its builder lays it out: a 1000-wide panel with sliders of the settings' ranges.
    SettingsControl* OpenScreen() {
        // The scope stays open until the function returns, so the sliders, texts and icon are all
        // assigned while it lasts.
        ConstructionScope scope;
        auto* panel = GameObject::Create<RectTransform>("settings");
        static_cast<RectTransform*>(&panel->GetTransform())->SetSizeDelta({1000, 600});
        auto* screen = panel->AddComponent<SettingsControl>();
        screen->speedSlider = MakeSlider(panel, 10, 100);
        screen->hitFXVolumeSlider = MakeSlider(panel, 0, 50);
        screen->offsetSlider = MakeSlider(panel, -300, 300);
        screen->speedText = MakeText(panel);
        screen->hitFXVolumeText = MakeText(panel);
        screen->offsetText = MakeText(panel);
        auto* icon = GameObject::Create<RectTransform>("icon", panel);
        screen->foreAddIcons.push_back(static_cast<RectTransform*>(&icon->GetTransform()));
        return screen;
    }

    // The store outlives the runner: closing the screen at teardown saves into it.
    MemoryPreferenceStore store;
    HeadlessRunner runner;
};

TEST_F(SettingsScreenTest, OpensWithTheStoredValuesInTheirTextForms) {
    SettingsControl* screen = OpenScreen();
    runner.Step();
    EXPECT_EQ(screen->speedText->GetText(), "3.5");
    EXPECT_EQ(screen->hitFXVolumeText->GetText(), "100%");
    EXPECT_EQ(screen->offsetText->GetText(), "0");
    EXPECT_FLOAT_EQ(screen->foreAddIcons[0]->AnchoredPosition().x, 840);
}

TEST_F(SettingsScreenTest, AChangeReachesTheStoreWithinHalfASecondAndAgainOnClose) {
    SettingsControl* screen = OpenScreen();
    runner.Step();
    // The label shows the mapped offset, 200 + (151 - 150) * 5 = 205, while the store keeps the
    // raw 151 checked below. Storing the mapped value would apply the mapping twice after the next
    // load.
    screen->ChangeOffset(151);
    EXPECT_EQ(screen->offsetText->GetText(), "+205");
    screen->ChangeSpeed(1000);  // the slider clamps at 100: speed 10
    EXPECT_EQ(screen->speedText->GetText(), "10.0");
    // Slightly more than half a second, so the delayed save has run before the store is read.
    runner.RunFor(0.55);
    EXPECT_FLOAT_EQ(SaveManagement::LoadFloat(SettingsControl::kOffsetKey, 0), 151);
    EXPECT_FLOAT_EQ(SaveManagement::LoadFloat(SettingsControl::kSpeedKey, 0), 10);
    // Moving the slider directly has to update the text as well, without a call to ChangeOffset.
    screen->offsetSlider->SetValue(-151);
    EXPECT_EQ(screen->offsetText->GetText(), "-205");
    // The screen goes before another half second has passed, so the -151 found in the store comes
    // from the save on close.
    GameObject::Destroy(&screen->GetGameObject());
    runner.Step();
    EXPECT_FLOAT_EQ(SaveManagement::LoadFloat(SettingsControl::kOffsetKey, 0), -151);
}

// OffsetLabel takes the value already mapped. A plus sign is added for positive values, and zero
// has no sign.
TEST(SettingsLabels, VolumeAndOffsetForms) {
    EXPECT_EQ(SettingsControl::VolumeLabel(0.5f), "50%");
    EXPECT_EQ(SettingsControl::OffsetLabel(12), "+12");
    EXPECT_EQ(SettingsControl::OffsetLabel(-12), "-12");
    EXPECT_EQ(SettingsControl::OffsetLabel(0), "0");
}

}  // namespace

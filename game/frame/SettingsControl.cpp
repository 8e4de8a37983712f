/*
 * Holds the player settings as static values and runs the screen that edits them. A slider's
 * change event reaches a Set handler, which scales the position into the static value, rewrites
 * the text beside it and marks the screen dirty. A task started with the screen writes dirty
 * values to the save store, and closing the screen writes them once more. LoadSettings has to run
 * before a screen opens: Start places the sliders from the static values, and OnDestroy would save
 * the defaults over the stored ones.
 */
#include "game/frame/SettingsControl.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "engine/core/App.h"
#include "engine/core/Statics.h"
#include "game/frame/SaveManagement.h"

namespace {

engine::StaticReset resetSettings([] {
    SettingsControl::speed = SettingsControl::kDefaultSpeed;
    SettingsControl::hitFXVolume = SettingsControl::kDefaultHitFXVolume;
    SettingsControl::offset = SettingsControl::kDefaultOffset;
});

constexpr double kIntMin = std::numeric_limits<int>::min();
constexpr double kIntMax = std::numeric_limits<int>::max();

int RoundHalfToEven(float value) {
    if (std::isnan(value))
        return 0;
    double v = value;
    double floor = std::floor(v);
    double rest = v - floor;
    if (rest > 0.5 || (rest == 0.5 && std::fmod(floor, 2.0) != 0.0))
        floor += 1.0;
    // Clamped before the cast, because converting a double outside the int range is undefined.
    // Infinities end here too.
    if (floor <= kIntMin)
        return std::numeric_limits<int>::min();
    if (floor >= kIntMax)
        return std::numeric_limits<int>::max();
    return static_cast<int>(floor);
}

}  // namespace

void SettingsControl::LoadSettings() {
    speed = SaveManagement::LoadFloat(kSpeedKey, kDefaultSpeed);
    hitFXVolume = SaveManagement::LoadFloat(kHitFXVolumeKey, kDefaultHitFXVolume);
    offset = SaveManagement::LoadFloat(kOffsetKey, kDefaultOffset);
}

void SettingsControl::Save() {
    SaveManagement::SaveFloat(kSpeedKey, speed);
    SaveManagement::SaveFloat(kHitFXVolumeKey, hitFXVolume);
    SaveManagement::SaveFloat(kOffsetKey, offset);
}

float SettingsControl::MappedSpeed() {
    // Maps 1..10 linearly onto 6..13; the default 3.5 gives 2.5 / 9 * 7 + 6, about 7.94.
    return (speed - 1.0f) / 9.0f * 7.0f + 6.0f;
}

float SettingsControl::OffsetInMillisecond() {
    return static_cast<float>(OffsetMapper(RoundHalfToEven(offset)));
}

int SettingsControl::OffsetMapper(int value) {
    // Widened before negating, because the lowest int has no positive counterpart in int.
    std::int64_t magnitude = value < 0 ? -static_cast<std::int64_t>(value) : value;
    std::int64_t mapped = magnitude;
    if (magnitude > 150) {
        // The pieces meet at the bends, so the mapping has no jump: at 150 both this line and 2 *
        // 150 - 100 give 200. 120 becomes 140, and -200 becomes -450.
        mapped = 5 * magnitude - 550;
    } else if (magnitude > 100) {
        mapped = 2 * magnitude - 100;
    }
    if (value < 0)
        mapped = -mapped;
    if (mapped > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (mapped < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(mapped);
}

std::string SettingsControl::SpeedLabel(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

std::string SettingsControl::VolumeLabel(float volume) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f%%", volume * 100.0f);
    return text;
}

std::string SettingsControl::OffsetLabel(float milliseconds) {
    // Zero is handled first because the plus flag below would print it as "+0".
    if (milliseconds == 0)
        return "0";
    char text[32];
    std::snprintf(text, sizeof text, "%+.0f", milliseconds);
    return text;
}

void SettingsControl::Awake() {
    // The listeners capture a Ref and test it on each call, so a slider that outlives this screen
    // does not call into a destroyed one.
    engine::Ref<SettingsControl> self(this);
    auto bind = [&](const engine::Ref<engine::ui::Slider>& slider, void (SettingsControl::*handler)(float)) {
        if (slider)
            slider->onValueChanged.AddListener([self, handler](float v) {
                if (self)
                    (self.Get()->*handler)(v);
            });
    };
    bind(speedSlider, &SettingsControl::SetSpeed);
    bind(hitFXVolumeSlider, &SettingsControl::SetHitFXVolume);
    bind(offsetSlider, &SettingsControl::SetOffset);
}

void SettingsControl::SetSpeed(float value) {
    speed = value / 10.0f;
    if (speedText)
        speedText->SetText(SpeedLabel(speed));
    isDirty = true;
}

void SettingsControl::SetHitFXVolume(float value) {
    // A slider at 25 stores 0.5, which the text shows as "50%".
    hitFXVolume = value / 50.0f;
    if (hitFXVolumeText)
        hitFXVolumeText->SetText(VolumeLabel(hitFXVolume));
    isDirty = true;
}

void SettingsControl::SetOffset(float value) {
    offset = value;
    // The text shows the mapped offset and not the raw value that is stored: a slider at 120 reads
    // "+140".
    if (offsetText)
        offsetText->SetText(OffsetLabel(OffsetInMillisecond()));
    isDirty = true;
}

void SettingsControl::ChangeSpeed(float delta) {
    // Moves the slider and nothing else; the static value, the text and isDirty follow through the
    // bound handler. Without a slider the step has no effect.
    if (speedSlider)
        speedSlider->SetValue(speedSlider->Value() + delta);
}

void SettingsControl::ChangeHitFXVolume(float delta) {
    if (hitFXVolumeSlider)
        hitFXVolumeSlider->SetValue(hitFXVolumeSlider->Value() + delta);
}

void SettingsControl::ChangeOffset(float delta) {
    if (offsetSlider)
        offsetSlider->SetValue(offsetSlider->Value() + delta);
}

void SettingsControl::Start() {
    // Read before any slider moves, since a moving slider runs its handler, which overwrites the
    // static value from the slider's position.
    float startSpeed = speed, startVolume = hitFXVolume, startOffset = offset;
    if (speedSlider)
        speedSlider->SetValue(startSpeed * 10.0f);
    if (hitFXVolumeSlider)
        hitFXVolumeSlider->SetValue(startVolume * 50.0f);
    if (offsetSlider)
        offsetSlider->SetValue(startOffset);
    // Written here as well, so that the texts are right even when a slider is missing or reports
    // no change.
    if (speedText)
        speedText->SetText(SpeedLabel(speed));
    if (hitFXVolumeText)
        hitFXVolumeText->SetText(VolumeLabel(hitFXVolume));
    if (offsetText)
        offsetText->SetText(OffsetLabel(OffsetInMillisecond()));
    // A screen 1000 wide puts the icons at x 840. Without a rect transform they stay where they
    // are.
    if (auto* own = dynamic_cast<engine::ui::RectTransform*>(&GetTransform())) {
        for (auto& icon : foreAddIcons) {
            if (icon)
                icon->SetAnchoredPosition({own->Size().x - 160.0f, 0});
        }
    }
    StartTask(SaveWhileOpen());
}

engine::Task SettingsControl::SaveWhileOpen() {
    for (;;) {
        // Dragging a slider can change a value every frame; saving on this beat keeps it to one
        // write per half second.
        co_await engine::WaitSeconds(0.5);
        if (isDirty) {
            Save();
            isDirty = false;
        }
    }
}

void SettingsControl::OnDestroy() {
    // Does not look at isDirty, so a change made since the last beat of SaveWhileOpen is kept.
    Save();
}

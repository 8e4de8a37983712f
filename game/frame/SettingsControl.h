#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

// The three player settings. The values are static so that level play and the level select read them
// without the settings screen open; the settings screen is an instance of the same class.
class SettingsControl : public engine::Component {
public:
    static constexpr const char* kSpeedKey = "settings.speed";
    static constexpr const char* kHitFXVolumeKey = "settings.hitFXVolume";
    static constexpr const char* kOffsetKey = "settings.offset";
    static constexpr float kDefaultSpeed = 3.5f;
    static constexpr float kDefaultHitFXVolume = 1.0f;
    static constexpr float kDefaultOffset = 0.0f;

    // Note speed on the settings scale (speed slider / 10).
    static inline float speed = kDefaultSpeed;
    // Hit-sound volume, 0..1 (volume slider / 50).
    static inline float hitFXVolume = kDefaultHitFXVolume;
    // The raw offset slider value.
    static inline float offset = kDefaultOffset;

    // Reads the three values from the save store, with the defaults above for missing entries.
    static void LoadSettings();
    // Writes the three values to the save store as floats.
    static void Save();

    // (speed - 1) / 9 * 7 + 6: the level's note speed.
    static float MappedSpeed();
    static float HitFXVolume() { return hitFXVolume; }
    // offset rounded half to even, through OffsetMapper. A NaN offset counts as 0 and one beyond the
    // int range as the nearest int.
    static float OffsetInMillisecond();
    // Slopes 1, 2 and 5 beyond 100 and 150, keeping the sign; saturates at the int range.
    static int OffsetMapper(int value);

    // The screen: its sliders, the texts beside them and the icons it places by its own width.
    engine::Ref<engine::ui::Slider> speedSlider;
    engine::Ref<engine::ui::Slider> hitFXVolumeSlider;
    engine::Ref<engine::ui::Slider> offsetSlider;
    engine::Ref<engine::ui::Text> speedText;
    engine::Ref<engine::ui::Text> hitFXVolumeText;
    engine::Ref<engine::ui::Text> offsetText;
    std::vector<engine::Ref<engine::ui::RectTransform>> foreAddIcons;
    bool isDirty = false;

    // Slider handlers; the screen binds them to its own sliders when it wakes.
    void SetSpeed(float value);
    void SetHitFXVolume(float value);
    void SetOffset(float value);
    // Step buttons: the slider clamps and calls its handler.
    void ChangeSpeed(float delta);
    void ChangeHitFXVolume(float delta);
    void ChangeOffset(float delta);

    // The texts as the screen shows them.
    static std::string SpeedLabel(float speed);
    static std::string VolumeLabel(float volume);
    static std::string OffsetLabel(float milliseconds);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::Task SaveWhileOpen();
};

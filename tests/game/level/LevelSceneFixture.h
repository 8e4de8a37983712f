#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/VirtualAudioDevice.h"
#include "engine/content/FakeContentService.h"
#include "engine/core/GameObject.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/store/MemoryPreferenceStore.h"
#include "game/content/AddressableAudioSource.h"
#include "game/level/CameraControl.h"
#include "game/level/CanvasControl.h"
#include "game/level/ChallengeTimeControl.h"
#include "game/level/EasyPoolChild.h"
#include "game/level/HoldControl.h"
#include "game/level/InLevelController.h"
#include "game/level/LevelControl.h"
#include "game/level/LevelInformation.h"
#include "game/level/LineControl.h"
#include "game/level/NoteControl.h"
#include "game/level/NoteJudgeControl.h"
#include "game/level/ProgressControl.h"
#include "game/level/UIControl.h"
#include "game/level/chart/Chart.h"

namespace leveltest {

// A mode controller that hands the level a fixed speed and timing offset and counts the level's ends.
class StubModeController final : public InLevelController {
public:
    float speed = 2;
    float offset = 0.05f;
    int levelOvers = 0;

    void GetJudge(JudgeType, float) override {}
    void LevelOver() override { ++levelOvers; }
    void SetUiColor(engine::Color) override {}
    InsideLevelResult ControllerOver() override { return {}; }
    InsideLevelParams GetInsideLevelParams(InLevel::LevelInformation*) override {
        InsideLevelParams params = LevelParams;
        params.speed = speed;
        params.offset = offset;
        return params;
    }
};

// A pooled renderer object of kind R for a pool's template.
template <typename R>
engine::TemplateFactory PooledRenderer(const char* name) {
    return [name](engine::GameObject* parent) {
        engine::GameObject* object = engine::GameObject::Create(name, parent);
        auto* renderer = object->AddComponent<R>();
        object->AddComponent<InLevel::EasyPoolChild>()->targetComponent = renderer;
        return object;
    };
}

// What a level scene holds, as its builder wires it.
struct LevelScene {
    InLevel::LevelInformation* info = nullptr;
    InLevel::LevelControl* builder = nullptr;
    InLevel::ProgressControl* clock = nullptr;
    AddressableAudioSource* song = nullptr;
    InLevel::CanvasControl* canvases = nullptr;
    InLevel::LineControl* lines = nullptr;
    InLevel::NoteControl* notes = nullptr;
    InLevel::HoldControl* holds = nullptr;
    InLevel::NoteJudgeControl* judging = nullptr;
    InLevel::ChallengeTimeControl* challengeTime = nullptr;
    InLevel::CameraControl* camera = nullptr;
    InLevel::UIControl* ui = nullptr;
    engine::GameObject* groups = nullptr;
    engine::MaterialPtr noteOutsideMaterial;
    std::vector<InLevel::EasyPool*> notePools;
    InLevel::EasyPool* linePool = nullptr;
    InLevel::EasyPool* ringPool = nullptr;
};

// The level scene on the headless engine: a game manager with the contract, a mode controller bound
// to it, a virtual audio device pumped every frame, scripted content, and a screen of a chosen size.
class LevelSceneFixture : public testing::Test {
protected:
    static constexpr int kRate = 48000;
    // Renderers each pool creates when it starts.
    static constexpr int kPoolSize = 3;
    // The judge ring's local height on its line group.
    static constexpr float kRingY = 0.25f;

    LevelSceneFixture();
    ~LevelSceneFixture() override;

    // A mode controller holding this play; made before the scene, as the level select does.
    StubModeController& Controller(const InLevel::Chart& chart, const std::string& songId = "test.song");
    // A sound bank of this many seconds of a steady tone under the song key of songId.
    void AddSong(const std::string& songId, double seconds);
    // A sound-bank file served under the song key of songId.
    void ServeSong(const std::string& songId, std::vector<std::uint8_t> bankFile);
    // The level scene; its components start with the next frame.
    LevelScene BuildScene(const std::function<void(LevelScene&)>& settings = {});
    // Steps frames until the condition holds, giving the decoding worker real time; false after 30 s.
    bool StepUntil(const std::function<bool()>& condition);

    void SetScreen(int width, int height) { backend_->SetOutputSize({width, height}); }

    engine::MemoryPreferenceStore store_;
    engine::HeadlessRunner runner_;
    engine::LogCapture log_;
    std::shared_ptr<engine::content::FakeContentService> content_;
    std::shared_ptr<engine::NullRenderBackend> backend_;
    StubModeController* controller_ = nullptr;
    int crashDisplays_ = 0;
};

// A chart's text read by the game's reader; fails the test when it does not read.
InLevel::Chart ReadChart(const std::string& json);

}  // namespace leveltest

/*
 * Sets up a playable level without a window or sound hardware, for tests to run frame by frame.
 * The constructor installs fake content, a null render backend and headless audio into one app,
 * then adds the game manager. A test next serves a song and makes a mode controller, and only then
 * builds the scene, whose components, pools and templates are wired by hand instead of being
 * loaded. StepUntil then advances the shared runner until the test's condition is met. Content,
 * controller and crash counter live in the fixture, so they last for one test.
 */
#include "tests/game/level/LevelSceneFixture.h"

#include <chrono>
#include <thread>

#include "engine/audio/AudioService.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/SoundEncoder.h"
#include "engine/content/ContentService.h"
#include "engine/core/GameObject.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "game/frame/GameManager.h"
#include "game/frame/SaveManagement.h"
#include "game/level/InLevelControl.h"
#include "game/level/InputControl.h"
#include "game/level/LineInformation.h"
#include "game/level/LinesGroupInformation.h"
#include "game/level/NoteInformation.h"
#include "game/level/UIControl.h"
#include "game/level/chart/ChartReader.h"
#include "tests/support/FrameRig.h"

namespace leveltest {

using engine::GameObject;

// Uses EXPECT rather than ASSERT because gtest's ASSERT macros return without a value and so don't
// compile in a function that returns one. On a read error the test is marked failed, yet the
// caller goes on with a default chart instead of dereferencing an empty optional.
InLevel::Chart ReadChart(const std::string& json) {
    std::string error;
    auto chart = InLevel::ChartReader::Read(json, error);
    EXPECT_TRUE(chart) << error;
    return chart.value_or(InLevel::Chart{});
}

LevelSceneFixture::LevelSceneFixture()
    : runner_(1.0 / 60.0),
      content_(std::make_shared<engine::content::FakeContentService>()),
      backend_(std::make_shared<engine::NullRenderBackend>()) {
    SaveManagement::Configure(store_, "LevelSceneTestKey-0123456789ABCD", "LevelSceneIv-012");
    auto& app = runner_.GetApp();
    engine::content::InstallContentService(app, content_);
    engine::RenderSystem::Install(app, backend_);
    auto mixer =
        std::make_unique<engine::audio::Mixer>(runner_.Clock(), engine::audio::MixerParams{kRate, 32});
    // The device takes a reference to the mixer, so it must be built before the unique_ptr is
    // moved away below. Moving the pointer leaves the Mixer object at its address, so the
    // reference stays good.
    auto device = std::make_unique<engine::audio::VirtualAudioDevice>(
        *mixer, runner_.Clock(), engine::audio::VirtualAudioDeviceParams{0, 1, true});
    engine::audio::InstallHeadlessAudio(app, std::move(mixer), std::move(device), 480, 0.02);
    GameManager* manager = framerig::BuildGameManager();
    manager->inLevelControl = manager->GetGameObject().AddComponent<InLevelControl>();
}

LevelSceneFixture::~LevelSceneFixture() = default;

// The same songId becomes both the level's id and its musicId, so pass the id given to AddSong or
// ServeSong. The returned reference lets a test change speed or offset afterwards: the stub copies
// them into the params each time it is asked. A second call repoints controller_ but doesn't
// destroy the earlier object.
StubModeController& LevelSceneFixture::Controller(const InLevel::Chart& chart, const std::string& songId) {
    auto level = std::make_shared<Level>();
    level->id = songId;
    level->levelInfo.musicId = songId;
    controller_ = GameObject::Create("NormalModeInLevelController")->AddComponent<StubModeController>();
    controller_->SetInsideLevelParams(
        InsideLevelParams(level, 0, chart, InLevelSettings::JudgeDataFor("HD")));
    return *controller_;
}

void LevelSceneFixture::AddSong(const std::string& songId, double seconds) {
    // Fractions of a frame are dropped. Seven seconds give 7 * 48000 = 336000 frames, hence 672000
    // floats for the two channels.
    const auto frames = static_cast<std::size_t>(seconds * kRate);
    std::vector<float> stereo(2 * frames, 0.25f);
    auto encoded =
        engine::audio::EncodeSound(stereo, {engine::audio::SoundFileFormat::WavFloat, 2, kRate, 0.6});
    // ASSERT leaves only this function: after a failed encode no song is served, and the calling
    // test still runs on.
    ASSERT_TRUE(encoded) << encoded.error;
    std::vector<std::uint8_t> bytes;
    for (std::byte b : encoded.bytes)
        bytes.push_back(static_cast<std::uint8_t>(b));
    ServeSong(songId, std::move(bytes));
}

// Takes the key from LevelControl itself, so it follows any change to the key format. The bytes
// are stored unchecked, which also lets a test serve a damaged file.
void LevelSceneFixture::ServeSong(const std::string& songId, std::vector<std::uint8_t> bankFile) {
    const std::string key = InLevel::LevelControl::SongClipKey(songId);
    content_->SetAsset<engine::content::SoundBankData>(
        key, std::make_shared<const engine::content::SoundBankData>(
                 engine::content::SoundBankData{key, std::move(bankFile)}));
}

namespace {

// A template object carrying one component of kind T, under the parent given.
template <typename T>
engine::TemplateFactory TemplateOf(const char* name, std::function<void(T&)> set = {}) {
    // Captures the name as a bare pointer, so it has to outlive the factory; string literals do.
    // The setup function is copied and runs on every object made.
    return [name, set](GameObject* parent) {
        GameObject* object = GameObject::Create(name, parent);
        T* component = object->AddComponent<T>();
        if (set)
            set(*component);
        return object;
    };
}

}  // namespace

LevelScene LevelSceneFixture::BuildScene(const std::function<void(LevelScene&)>& settings) {
    // Declared first so that it stays open until the function returns, covering all creation,
    // wiring and the settings callback.
    engine::ConstructionScope scope;
    LevelScene s;
    GameObject* root = GameObject::Create("Level");
    s.info = root->AddComponent<InLevel::LevelInformation>();
    s.builder = root->AddComponent<InLevel::LevelControl>();
    s.clock = root->AddComponent<InLevel::ProgressControl>();
    s.canvases = GameObject::Create("Canvases", root)->AddComponent<InLevel::CanvasControl>();
    s.lines = root->AddComponent<InLevel::LineControl>();
    s.notes = root->AddComponent<InLevel::NoteControl>();
    s.holds = root->AddComponent<InLevel::HoldControl>();
    s.judging = root->AddComponent<InLevel::NoteJudgeControl>();
    s.challengeTime = root->AddComponent<InLevel::ChallengeTimeControl>();
    s.camera = root->AddComponent<InLevel::CameraControl>();
    auto* input = root->AddComponent<InLevel::InputControl>();
    s.song = GameObject::Create("Song", root)->AddComponent<AddressableAudioSource>();
    s.song->needClipLength = true;
    s.song->useSyncedTimer = true;
    s.groups = GameObject::Create("LinesGroups", root);
    // Two pools, because hold notes draw their parts from indices 0 and 1. A template using index
    // 2 would need a third pool here and in the size loop below.
    for (int i = 0; i < 2; ++i)
        s.notePools.push_back(GameObject::Create("NotePool", root)->AddComponent<InLevel::EasyPool>());
    s.linePool = GameObject::Create("LinePool", root)->AddComponent<InLevel::EasyPool>();
    s.ringPool = GameObject::Create("RingPool", root)->AddComponent<InLevel::EasyPool>();
    for (InLevel::EasyPool* pool : s.notePools)
        pool->easyPoolChild = PooledRenderer<engine::SpriteRenderer>("NotePart");
    s.linePool->easyPoolChild = PooledRenderer<engine::LineRenderer>("Segment");
    s.ringPool->easyPoolChild = PooledRenderer<engine::SpriteRenderer>("Ring");
    for (InLevel::EasyPool* pool : {s.linePool, s.ringPool, s.notePools[0], s.notePools[1]})
        pool->poolSize = kPoolSize;
    s.noteOutsideMaterial = std::make_shared<engine::Material>("Default");

    InLevel::LevelInformation& info = *s.info;
    info.levelControl = s.builder;
    info.progressControl = s.clock;
    info.challengeTimeControl = s.challengeTime;
    info.lineControl = s.lines;
    info.noteControl = s.notes;
    info.holdControl = s.holds;
    info.inputControl = input;
    info.noteJudgeControl = s.judging;
    info.audioSource = s.song;
    info.canvasControl = s.canvases;
    info.cameraControl = s.camera;
    s.ui = root->AddComponent<InLevel::UIControl>();
    s.ui->levelInformation = s.info;
    s.ui->gameSceneCanvas = &GameObject::Create("GameSceneCanvas", root)->GetTransform();
    info.uIControl = s.ui;
    s.lines->levelInformation = s.info;

    InLevel::LevelControl& b = *s.builder;
    b.levelInformation = s.info;
    b.canvasTemplate = [](GameObject* parent) { return GameObject::Create("Canvas", parent); };
    b.linesGroupTemplate = [](GameObject* parent) {
        GameObject* object = GameObject::Create("LinesGroup", parent);
        auto* group = object->AddComponent<InLevel::LinesGroupInformation>();
        GameObject* ring = GameObject::Create("JudgeRing", object);
        ring->GetTransform().SetLocalPosition({0, kRingY, 0});
        group->judgeRingTransform = &ring->GetTransform();
        return object;
    };
    b.lineTemplate = TemplateOf<InLevel::LineInformation>("Line");
    // Taps and drags have one part from pool 0, holds a head from pool 0 and a body from pool 1.
    auto oneRenderer = [](InLevel::NoteInformation& n) { n.noteRenderers = {{0, {}}}; };
    b.noteTemplates = {TemplateOf<InLevel::NoteInformation>("Tap", oneRenderer),
                       TemplateOf<InLevel::NoteInformation>("Drag", oneRenderer),
                       TemplateOf<InLevel::NoteInformation>("Hold", [](InLevel::NoteInformation& n) {
                           n.noteRenderers = {{0, {}}, {1, {}}};
                       })};
    b.EndPoint = [](GameObject* parent) { return GameObject::Create("EndPoint", parent); };
    b.LinesGroupsObject = s.groups;
    // Keeps the order of s.notePools, since the note templates refer to pools by position.
    for (InLevel::EasyPool* pool : s.notePools)
        b.notePools.emplace_back(pool);
    b.linePool = s.linePool;
    b.ringPool = s.ringPool;
    b.noteOutsideMaterial = s.noteOutsideMaterial;

    InLevel::ProgressControl& clock = *s.clock;
    clock.levelInformation = s.info;
    clock.audioPlayer = s.song;
    // Captures the fixture, so the scene must not outlive it. Each object made raises the count,
    // letting a test tell whether and how often the crash display appeared.
    clock.crashedTemplate = [this](GameObject* parent) {
        ++crashDisplays_;
        return GameObject::Create("Crashed", parent);
    };
    // Runs last, so a test can override any default above, such as a pool size, before the first
    // frame. It works on s itself, so its changes reach the returned scene.
    if (settings)
        settings(s);
    return s;
}

// The condition is tested before the first step, so it may succeed with no frame run, and then
// once after each step; a condition with side effects can thus count frames. The limit is real
// time, not level time.
bool LevelSceneFixture::StepUntil(const std::function<bool()>& condition) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > giveUp)
            return false;
        runner_.Step();
        // A frame advances the runner by 1/60 s, about 16.7 ms, but waits only 0.2 ms here, so 6.5
        // s of play is 390 steps and about 0.08 s of requested sleep.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

}  // namespace leveltest

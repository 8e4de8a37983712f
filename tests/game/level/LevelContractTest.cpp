#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Task.h"
#include "game/frame/GameManager.h"
#include "game/frame/SceneManager.h"
#include "game/level/GetJudgeControl.h"
#include "game/level/InLevelControl.h"
#include "game/level/InLevelController.h"
#include "game/level/LevelInformation.h"
#include "game/level/chart/ChartReader.h"
#include "tests/support/FrameRig.h"

using engine::GameObject;
using engine::LogCapture;
using engine::LogLevel;
using engine::Ref;
using JudgeType = InLevelController::JudgeType;

namespace {

struct Judgement {
    JudgeType type;
    float deltaTime;
    // The comparison is exact, floats included, so a judgement must arrive unchanged, without
    // rounding or clamping.
    bool operator==(const Judgement&) const = default;
};

// A mode controller that counts what reaches it, gives the level a fixed speed and offset, goes back to
// the level select when the level ends and removes itself 1.5 s after handing over its result.
class FakeModeController final : public InLevelController {
public:
    static constexpr float kSpeed = 7.5f;
    static constexpr float kOffset = 0.03f;

    std::vector<Judgement> judgements;
    std::vector<engine::Color> uiColors;
    int levelOvers = 0;
    int levelStarts = 0;
    bool levelInformationGiven = false;

    void GetJudge(JudgeType judgeType, float deltaTime) override {
        judgements.push_back({judgeType, deltaTime});
    }
    void LevelOver() override {
        ++levelOvers;
        GameManager::Instance->sceneManager->StartNextScene("LevelSelect", 0);
    }
    void SetUiColor(engine::Color color) override { uiColors.push_back(color); }
    // Works on a copy, so the stored parameters keep the values the level select gave. Only speed
    // and offset are filled in here, as they come from the controller and not from the chart.
    InsideLevelParams GetInsideLevelParams(InLevel::LevelInformation* levelInformation) override {
        ++levelStarts;
        levelInformationGiven = levelInformation != nullptr;
        // Kept so that the test can see this reference turn empty when the level scene, which owns
        // the record, is unloaded.
        LevelInformation = levelInformation;
        InsideLevelParams params = LevelParams;
        params.speed = kSpeed;
        params.offset = kOffset;
        return params;
    }
    InsideLevelResult ControllerOver() override {
        // The removal waits 1.5 s, so this object still exists while the result is put together
        // and returned.
        StartTask(RemoveLater());
        InsideLevelResult::JudgeCount histogram{};
        // Slots are 0.01 s wide and centred on zero: -0.02 gives 0.075 / 0.01 = 7.5, so slot 7,
        // and 0.012 gives 10.7, so slot 10. The range check comes first because a delta such as
        // -2.0 would turn into a negative index.
        for (const Judgement& j : judgements) {
            if (j.deltaTime > -0.095f && j.deltaTime < 0.095f)
                ++histogram[static_cast<std::size_t>((j.deltaTime + 0.095f) / 0.01f)];
        }
        const int perfect = Count(JudgeType::Perfect);
        const int maxPerfect = Count(JudgeType::QorTimeMaxPerfect);
        // The miss count is not taken from the reported misses; it is what remains of ten after
        // both kinds of perfect.
        return InsideLevelResult(LevelParams.levelInfo, LevelParams.SelectedChart(), 10, 20, 3, 7, 5, 0.75f,
                                 0.8f, 10 - perfect - maxPerfect, Count(JudgeType::Bad), perfect, 0, 0,
                                 maxPerfect, false, false, histogram);
    }

private:
    int Count(JudgeType type) const {
        int n = 0;
        for (const Judgement& j : judgements)
            n += j.type == type ? 1 : 0;
        return n;
    }
    engine::Task RemoveLater() {
        co_await engine::WaitSeconds{1.5};
        // This destroys the object the task itself runs on, so nothing may follow it that uses the
        // controller.
        GameObject::Destroy(&GetGameObject());
    }
};

// The level scene's side: asks for the parameters first thing, reports the interface colour, sends its
// judgements through the judge forwarder, ends the level and then reports one judgement too many.
class FakeLevel final : public engine::Component {
public:
    Ref<InLevel::LevelInformation> levelInformation;
    Ref<InLevel::GetJudgeControl> getJudge;
    std::vector<std::pair<int, float>> script;
    std::function<void(const InsideLevelParams&)> onParams;

protected:
    // The parameters have to be fetched first, because everything after this line is filled from
    // them. loadOver is set only once the record is complete.
    void Start() override {
        const InsideLevelParams params = InLevelControl::Current()->LevelStart(levelInformation.Get());
        levelInformation->chart = params.chart;
        levelInformation->speed = params.speed;
        levelInformation->offset = params.offset - 0.02f;
        levelInformation->loadOver = true;
        onParams(params);
        // Entry 2 of the first theme is (0, 192, 255) in the test chart, so the controller should
        // receive a green of 192 / 255 = 0.75294.
        InLevelControl::Current()->SetUiColor(params.chart.themes.at(0).colorsList.at(2).ToColor());
    }
    void Update() override {
        // A level plays for a while; this one ends as soon as the switch into it is over.
        if (done_ || GameManager::Instance->sceneManager->State() != Quorvel::SceneManager::SwitchState::Idle)
            return;
        // Set before the script is sent, so that later frames, which still run until the switch
        // away is done, do not send it again.
        done_ = true;
        for (const auto& [type, delta] : script)
            getJudge->GetJudge(type, delta);
        // The order matters: once levelOver is set, the forwarder has to drop judgements, so the
        // perfect on the next line must not reach the controller. It would show as a third perfect
        // in the result.
        levelInformation->levelOver = true;
        getJudge->GetJudge(static_cast<int>(JudgeType::Perfect), 0.0f);
        InLevelControl::Current()->LevelOver();
    }

private:
    bool done_ = false;
};

// The level select's side of the return: takes the result once when it finds a controller set.
class FakeLevelSelect final : public engine::Component {
public:
    std::function<void(InsideLevelResult)> onResult;

protected:
    // This runs each time the level select is loaded. The first time no controller is set and
    // nothing is reported; on the way back the controller is still there and gives its result.
    void Start() override {
        if (InLevelControl* control = InLevelControl::Current(); control && control->controllerSet)
            onResult(control->ControllerOver());
    }
};

// The first theme needs three colours because the level reads the third one for the interface.
// Fields that are left out fall to the chart reader.
constexpr const char* kChart = R"({"bPM": 150, "themes": [{"colorsList": [{"r": 0, "g": 0, "b": 0, "a": 255},
    {"r": 0, "g": 0, "b": 0, "a": 255}, {"r": 0, "g": 192, "b": 255, "a": 255}]}],
    "lines": [{"linePoints": [{"time": 0}, {"time": 8}], "notes": [{"type": 0, "time": 1}]}]})";

// Difficulty 0 is EZ and 1 is HD. The level and its entries are shared pointers, so the tests can
// check that the same objects come back and not equal copies.
std::shared_ptr<Level> MakeLevel() {
    auto level = std::make_shared<Level>();
    level->id = "demo.tidal";
    level->levelInfo.id = "demo.tidal";
    level->levelInfo.musicId = "demo.tidal";
    for (const char* cls : {"EZ", "HD"}) {
        auto difference = std::make_shared<LevelDifference>();
        difference->chartInfo.id = std::string("demo.tidal.") + cls;
        difference->chartInfo.level = cls;
        level->chartInfos.push_back(difference);
    }
    return level;
}

class LevelContractTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SceneRegistry::Register("Start", [](engine::Scene&) {
            GameManager* manager = framerig::BuildGameManager();
            // Storing it on the manager is what lets InLevelControl::Current() find it; a control
            // that no game manager holds is not found, as one of the tests below shows.
            manager->inLevelControl = manager->GetGameObject().AddComponent<InLevelControl>();
        });
        engine::SceneRegistry::Register("LevelSelect", [this](engine::Scene&) {
            auto* select = GameObject::Create("LevelSelect")->AddComponent<FakeLevelSelect>();
            select->onResult = [this](InsideLevelResult result) { results.push_back(std::move(result)); };
        });
        // The callback runs when the scene is loaded, so a test has to fill the script before the
        // switch begins.
        engine::SceneRegistry::Register("Level", [this](engine::Scene&) {
            auto* root = GameObject::Create("Level");
            auto* info = root->AddComponent<InLevel::LevelInformation>();
            auto* getJudge = root->AddComponent<InLevel::GetJudgeControl>();
            // Both links are set before the components start. Without its record the forwarder
            // reports an error and drops every judgement.
            getJudge->levelInformation = info;
            info->getJudge = getJudge;
            auto* level = root->AddComponent<FakeLevel>();
            level->levelInformation = info;
            level->getJudge = getJudge;
            level->script = script;
            level->onParams = [this](const InsideLevelParams& p) { received.push_back(p); };
        });
        // Start comes first because it creates the game manager, which the level select looks up
        // as it starts.
        runner.GetApp().Scenes().LoadSceneNow("Start");
        runner.GetApp().Scenes().LoadSceneNow("LevelSelect");
        runner.Step();
        control = InLevelControl::Current();
        ASSERT_NE(control, nullptr);
    }

    // What the level select does to launch a play: a fresh controller with the parameters, then the switch.
    Ref<FakeModeController> MakeController(std::shared_ptr<Level> level, int difficulty) {
        std::string error;
        auto chart = InLevel::ChartReader::Read(kChart, error);
        EXPECT_TRUE(chart) << error;
        // The name is copied out here because the level pointer is moved away in the call below. A
        // difficulty without a chart entry makes at() throw.
        const std::string cls = level->chartInfos.at(static_cast<std::size_t>(difficulty))->chartInfo.level;
        auto* controller =
            GameObject::Create("NormalModeInLevelController")->AddComponent<FakeModeController>();
        controller->SetInsideLevelParams(
            InsideLevelParams(std::move(level), difficulty, *chart, InLevelSettings::JudgeDataFor(cls)));
        return controller;
    }
    Ref<FakeModeController> Launch(std::shared_ptr<Level> level, int difficulty) {
        Ref<FakeModeController> controller = MakeController(std::move(level), difficulty);
        // The switch comes after the controller is made, since the level asks for its parameters
        // as soon as it starts.
        GameManager::Instance->sceneManager->StartNextScene("Level", 0);
        return controller;
    }

    std::string ActiveScene() { return runner.GetApp().Scenes().ActiveScene().Name(); }

    engine::HeadlessRunner runner;
    Ref<InLevelControl> control;
    std::vector<std::pair<int, float>> script;
    std::vector<InsideLevelParams> received;
    std::vector<InsideLevelResult> results;
};

TEST_F(LevelContractTest, APlayGoesFromTheLevelSelectThroughTheLevelAndBack) {
    // The numbers are judge types as the level sends them: -1 is bad, 0 miss, 1 perfect, 3 late
    // perfect and 4 max perfect. Deltas of a second or more are included to show that they pass
    // through unclipped.
    script = {{1, 0.012f}, {0, 1.0f}, {-1, -1.0f}, {4, -0.02f}, {1, -2.0f}, {3, 0.094f}};
    const std::shared_ptr<Level> level = MakeLevel();
    Ref<FakeModeController> controller = Launch(level, 1);
    EXPECT_TRUE(control->controllerSet);
    // A new controller must put its own object among the kept ones, or the first scene switch
    // would destroy it.
    const auto kept = GameManager::Instance->sceneManager->KeptObjects();
    EXPECT_NE(std::find(kept.begin(), kept.end(), &controller->GetGameObject()), kept.end());

    ASSERT_TRUE(runner.RunUntil([&] { return !results.empty(); }, 120));
    EXPECT_EQ(ActiveScene(), "LevelSelect");
    ASSERT_TRUE(controller) << "the controller survives both switches";
    EXPECT_TRUE(control->controllerSet) << "until it removes itself";

    // The level got the level select's parameters, completed by the controller.
    ASSERT_EQ(received.size(), 1u);
    const InsideLevelParams& params = received[0];
    EXPECT_EQ(params.levelInfo, level);
    EXPECT_EQ(params.selectedDifficulty, 1);
    // Equal pointers show that the index picked the entry of the level itself. The best score
    // check at the end depends on that.
    EXPECT_EQ(params.SelectedChart(), level->chartInfos[1]);
    EXPECT_EQ(params.judgeData, (JudgeData{0.115f, 0.145f, 0.06f, 0.17f})) << "the HD preset";
    EXPECT_EQ(params.chart.bPM, 150);
    ASSERT_EQ(params.chart.lines.size(), 1u);
    EXPECT_EQ(params.speed, FakeModeController::kSpeed);
    EXPECT_EQ(params.offset, FakeModeController::kOffset);
    EXPECT_EQ(controller->levelStarts, 1);
    EXPECT_TRUE(controller->levelInformationGiven);
    EXPECT_FALSE(controller->LevelInformation) << "the level's shared record went with the level scene";

    // Every judgement before the level's end reached the controller, as sent; the one after it did not.
    const std::vector<Judgement> expected{
        {JudgeType::Perfect, 0.012f}, {JudgeType::Miss, 1.0f},
        {JudgeType::Bad, -1.0f},      {JudgeType::QorTimeMaxPerfect, -0.02f},
        {JudgeType::Perfect, -2.0f},  {JudgeType::QorTimeLatePerfect, 0.094f}};
    EXPECT_EQ(controller->judgements, expected);
    ASSERT_EQ(controller->uiColors.size(), 1u);
    EXPECT_NEAR(controller->uiColors[0].g, 0.75294f, 1e-5);
    EXPECT_EQ(controller->levelOvers, 1);

    // The result came back with the played song and chart entry.
    ASSERT_EQ(results.size(), 1u);
    const InsideLevelResult& result = results[0];
    EXPECT_EQ(result.level, level);
    EXPECT_EQ(result.chartInfo, level->chartInfos[1]);
    EXPECT_EQ(result.allComboNum, 10);
    EXPECT_EQ(result.maxComboScore, 20);
    EXPECT_EQ(result.challengeTimeComboNum, 3);
    EXPECT_EQ(result.comboScore, 7);
    EXPECT_EQ(result.maxCombo, 5);
    EXPECT_EQ(result.life, 0.75f);
    EXPECT_EQ(result.completeRateScale, 0.8f);
    // These are the two perfects sent before the end, at 0.012 and -2.0. With the one max perfect
    // that leaves 10 - 2 - 1 = 7 misses, although only one was sent.
    EXPECT_EQ(result.perfect, 2);
    EXPECT_EQ(result.maxPerfect, 1);
    EXPECT_EQ(result.bad, 1);
    EXPECT_EQ(result.miss, 7);
    // Three of the six judgements lie within 0.095 s of zero and are counted; those at 1.0, -1.0
    // and -2.0 are not.
    InsideLevelResult::JudgeCount histogram{};
    histogram[10] = 1;  // +0.012 s
    histogram[7] = 1;   // -0.02 s
    histogram[18] = 1;  // +0.094 s
    EXPECT_EQ(result.judgeCount, histogram);

    // A best score merged through the result reaches the level map's own record.
    result.chartInfo->bestScore.score = 987654;
    // The score was written through the result, so reading it from the level proves that the
    // result carries no copy of the entry.
    EXPECT_EQ(level->chartInfos[1]->bestScore.score, 987654);

    // 1.5 s later the controller removes itself and the contract reports no controller.
    ASSERT_TRUE(runner.RunUntil([&] { return !controller; }, 200));
    EXPECT_FALSE(control->controllerSet);
    EXPECT_EQ(ActiveScene(), "LevelSelect");
}

TEST_F(LevelContractTest, SlotsOfADestroyedControllerReachNothing) {
    Ref<FakeModeController> controller = Launch(MakeLevel(), 0);
    ASSERT_TRUE(runner.RunUntil([&] { return ActiveScene() == "Level"; }, 30));
    // The controller goes away in the middle of a play, while the level scene is still loaded and
    // may go on calling the contract.
    GameObject::Destroy(&controller->GetGameObject());
    runner.Step();
    ASSERT_FALSE(controller);
    EXPECT_FALSE(control->controllerSet);

    LogCapture log;
    const InsideLevelResult result = control->ControllerOver();
    EXPECT_EQ(result.level, nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "InLevelControl.ControllerOver was called without a mode controller"));
    const InsideLevelParams params = control->LevelStart(nullptr);
    EXPECT_EQ(params.levelInfo, nullptr);
    control->GetJudge(1, 0);
    control->LevelOver();
    control->SetUiColor(engine::Color::White());
    // Five calls leave two warnings, one of them from ControllerOver. A contract that never had a
    // controller warns on each of the five, as a later test shows.
    EXPECT_EQ(log.Messages(LogLevel::Warning).size(), 2u);
}

TEST_F(LevelContractTest, ALogOutTakesTheControllerWithTheGameManager) {
    Ref<FakeModeController> controller = Launch(MakeLevel(), 0);
    ASSERT_TRUE(runner.RunUntil([&] { return ActiveScene() == "Level"; }, 30));
    // This removes the kept objects, both the game manager and the controller. The control has to
    // disappear from Current() as well, so that callers see null and not a destroyed component.
    GameManager::Instance->sceneManager->ClearDontDestroyOnLoadObject();
    runner.Step();
    EXPECT_FALSE(controller);
    EXPECT_FALSE(control) << "the contract went with the game manager's object";
    EXPECT_EQ(InLevelControl::Current(), nullptr);
}

TEST_F(LevelContractTest, AControllerOnlyClearsItsOwnBinding) {
    Ref<FakeModeController> first = MakeController(MakeLevel(), 0);
    auto* second = GameObject::Create("Second")->AddComponent<FakeModeController>();
    // The second controller takes over the binding while the first still exists. Its difficulty is
    // 1 where the first has 0, which tells below which of the two answers.
    second->SetInsideLevelParams(InsideLevelParams(MakeLevel(), 1, {}, {}));
    GameObject::Destroy(&first->GetGameObject());
    // The first controller's clean-up runs now, and it must compare before it clears: clearing
    // without a check would cut off the second one.
    runner.Step();
    EXPECT_TRUE(control->controllerSet) << "the later controller is still bound";
    EXPECT_EQ(control->LevelStart(nullptr).selectedDifficulty, 1);
    EXPECT_EQ(second->levelStarts, 1);
    GameObject::Destroy(&second->GetGameObject());
    runner.Step();
    EXPECT_FALSE(control->controllerSet);
}

TEST_F(LevelContractTest, AJudgementWithoutTheLevelsRecordIsDropped) {
    Ref<FakeModeController> controller = MakeController(MakeLevel(), 0);
    // A controller is bound, so the judgement could be delivered. It is dropped because the
    // forwarder has no record to tell whether the level is already over.
    auto* forwarder = GameObject::Create("Forwarder")->AddComponent<InLevel::GetJudgeControl>();
    LogCapture log;
    forwarder->GetJudge(1, 0.01f);
    EXPECT_TRUE(controller->judgements.empty());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "GetJudgeControl has no shared level record"));
}

TEST(LevelContractUnbound, SlotsWarnAndGiveEmptyRecordsUntilAControllerBinds) {
    engine::HeadlessRunner runner;
    // The object is only named "GameManager"; it carries no GameManager component. The slots can
    // therefore be called through this pointer, but Current() finds nothing.
    auto* control = GameObject::Create("GameManager")->AddComponent<InLevelControl>();
    EXPECT_FALSE(control->controllerSet);
    LogCapture log;
    EXPECT_EQ(control->LevelStart(nullptr).levelInfo, nullptr);
    EXPECT_EQ(control->ControllerOver().chartInfo, nullptr);
    control->GetJudge(1, 0);
    control->LevelOver();
    control->SetUiColor(engine::Color::White());
    // The whole list is compared, so each slot has to warn exactly once, in the order of the
    // calls, and under its own name.
    EXPECT_EQ(log.Messages(LogLevel::Warning),
              (std::vector<std::string>{"InLevelControl.LevelStart was called without a mode controller",
                                        "InLevelControl.ControllerOver was called without a mode controller",
                                        "InLevelControl.GetJudge was called without a mode controller",
                                        "InLevelControl.LevelOver was called without a mode controller",
                                        "InLevelControl.SetUiColor was called without a mode controller"}));
    EXPECT_EQ(InLevelControl::Current(), nullptr) << "no game manager holds it";
}

TEST(LevelContractUnbound, AControllerWithoutAGameManagerSaysSo) {
    engine::HeadlessRunner runner;
    LogCapture log;
    auto* controller = GameObject::Create("Controller")->AddComponent<FakeModeController>();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "A mode controller was created without a game manager"));
    // The controller is also destroyed without a game manager, so its clean-up must cope with
    // having no contract to unbind from.
    GameObject::Destroy(&controller->GetGameObject());
    runner.Step();
}

}  // namespace

/*
 * Drives the component that scales the render resolution with scripted GPU times and checks when
 * it evaluates them and which resizes follow. A test installs the timings for a back end, sets the
 * load, creates the component on the game manager's object and steps until another capture is
 * counted. The timings object is shared by both sides: it feeds the load in and records captures
 * and resizes. UseBackEnd has to come before SetLoad and StepToNextEvaluation, because gpu is null
 * until then.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/render/GpuTimings.h"
#include "game/frame/DynamicResolution.h"
#include "game/frame/GameManager.h"
#include "tests/support/FrameRig.h"

using namespace engine;

namespace {

// Starts out fixed, so a true flag shows that the initializer set it.
class TestCamera : public Component, public IDynamicResolutionCamera {
public:
    void SetAllowDynamicResolution(bool allow) override { allow_ = allow; }
    bool AllowDynamicResolution() const override { return allow_; }

private:
    bool allow_ = false;
};

class DynamicResolutionTest : public ::testing::Test {
protected:
    void UseBackEnd(GraphicsApi api) {
        gpu = std::make_shared<ScriptedGpuTimings>(api);
        runner.GetApp().Services().Set<IGpuTimings>(gpu);
    }

    // The game manager's object carries the component, as the start-up scene may place it.
    Ref<DynamicResolution> Create() {
        GameManager* manager = framerig::BuildGameManager();
        Ref<DynamicResolution> dr(manager->GetGameObject().AddComponent<DynamicResolution>());
        manager->dynamicResolution = dr;
        return dr;
    }

    // Records are given as fractions of the frame time.
    void SetLoad(std::vector<double> fractions) {
        std::vector<double> ms;
        for (double fr : fractions)
            ms.push_back(fr * frameMs);
        gpu->SetGpuTimes(ms);
    }

    // Steps until the component evaluates the GPU timings once more.
    void StepToNextEvaluation() {
        int before = gpu->CaptureCount();
        ASSERT_TRUE(runner.RunUntil([&] { return gpu->CaptureCount() > before; }, 20));
    }

    // A frame of 1/64 s keeps the frame time exact (15.625 ms), so the thresholds can be hit exactly.
    HeadlessRunner runner{1.0 / 64.0};
    std::shared_ptr<ScriptedGpuTimings> gpu;
    const double frameMs = 15.625;
};

TEST_F(DynamicResolutionTest, WithoutVulkanOnlyTheComponentGoesAndCamerasStayFixed) {
    // The first pass registers no timings from here, the second registers some for an API other
    // than Vulkan.
    for (bool registered : {false, true}) {
        if (registered)
            UseBackEnd(GraphicsApi::OpenGL);
        Ref<DynamicResolution> dr = Create();
        // The component shares the manager's object, so removing the whole object in place of the
        // component would show here.
        Ref<GameManager> manager = GameManager::Instance;
        GameObject* cameraObject = GameObject::Create("camera");
        auto* camera = cameraObject->AddComponent<TestCamera>();
        cameraObject->AddComponent<DynamicCameraInitializer>();
        runner.Step();
        EXPECT_FALSE(dr);
        EXPECT_TRUE(manager);
        EXPECT_FALSE(camera->AllowDynamicResolution());
    }
}

TEST_F(DynamicResolutionTest, OnVulkanTheCameraMayScale) {
    UseBackEnd(GraphicsApi::Vulkan);
    GameObject* cameraObject = GameObject::Create("camera");
    auto* camera = cameraObject->AddComponent<TestCamera>();
    cameraObject->AddComponent<DynamicCameraInitializer>();
    // Read without a step, so the initializer must have acted by the time it was added.
    EXPECT_TRUE(camera->AllowDynamicResolution());
}

TEST_F(DynamicResolutionTest, TheFirstThreeEvaluatedFramesChangeNothing) {
    UseBackEnd(GraphicsApi::Vulkan);
    // A full load would shrink the scale at the first evaluation, so an unchanged scale means
    // there was none yet.
    SetLoad({1.0, 1.0, 1.0});
    Ref<DynamicResolution> dr = Create();
    runner.Steps(3);
    EXPECT_EQ(gpu->CaptureCount(), 0);
    EXPECT_TRUE(gpu->Resizes().empty());
    EXPECT_FLOAT_EQ(dr->WidthScale(), 1.0f);
    runner.Step();
    EXPECT_EQ(gpu->CaptureCount(), 1);
    EXPECT_EQ(dr->ReferenceFrameTime(), frameMs);
}

// In the rows a record above 95 % of the frame adds 3 to the high count and one from above 90 up
// to 95 % adds 1. From two points on, each takes 0.02 off the scale: three records above 95 % give
// 9 and 1 - 0.18 = 0.82, while a single point leaves 1.0.
struct LoadCase {
    const char* name;
    std::vector<double> fractions;
    int high;
    int low;
    float scale;
};

class LoadTest : public DynamicResolutionTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadTest, OneEvaluationScalesByTheLoadCounts) {
    const LoadCase& c = GetParam();
    UseBackEnd(GraphicsApi::Vulkan);
    SetLoad(c.fractions);
    Ref<DynamicResolution> dr = Create();
    StepToNextEvaluation();
    EXPECT_EQ(dr->HighCount(), c.high);
    EXPECT_EQ(dr->LowCount(), c.low);
    EXPECT_FLOAT_EQ(dr->WidthScale(), c.scale);
    EXPECT_FLOAT_EQ(dr->HeightScale(), c.scale);
    // The first evaluation applies whatever it has: nothing was applied before.
    ASSERT_EQ(gpu->Resizes().size(), 1u);
    EXPECT_FLOAT_EQ(gpu->Resizes()[0].first, c.scale);
    EXPECT_FLOAT_EQ(gpu->Resizes()[0].second, c.scale);
}

// In the idle row 0.5 and 0.6 count as low and 0.7 does not, but the scale is already at its
// ceiling. In HighWinsOverLow the two low points are counted and still have no effect, as the 3
// high ones bring 0.94.
INSTANTIATE_TEST_SUITE_P(Cases, LoadTest,
                         ::testing::Values(LoadCase{"OneAbove95", {0.96, 0.7, 0.7}, 3, 0, 0.94f},
                                           LoadCase{"TwoBetween90And95", {0.92, 0.93, 0.7}, 2, 0, 0.96f},
                                           LoadCase{"OneBetween90And95", {0.92, 0.7, 0.7}, 1, 0, 1.0f},
                                           LoadCase{"AllAbove95", {0.99, 0.97, 0.96}, 9, 0, 0.82f},
                                           LoadCase{"IdleStaysAtMost1", {0.5, 0.6, 0.7}, 0, 2, 1.0f},
                                           LoadCase{"HighWinsOverLow", {0.96, 0.1, 0.1}, 3, 2, 0.94f},
                                           LoadCase{"Exactly95IsNotAbove", {0.95, 0.95, 0.7}, 2, 0, 0.96f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DynamicResolutionTest, ScalesStayBetweenHalfAndFull) {
    UseBackEnd(GraphicsApi::Vulkan);
    SetLoad({1.0, 1.0, 1.0});
    Ref<DynamicResolution> dr = Create();
    for (int i = 0; i < 6; ++i)
        StepToNextEvaluation();
    // Each evaluation takes off 0.18, so the third would reach 0.46 and is cut to 0.5; the other
    // three find the scale already there.
    EXPECT_FLOAT_EQ(dr->WidthScale(), 0.5f);
    // 0.82, 0.64, then 0.5 once; a clamped repeat is no change.
    ASSERT_EQ(gpu->Resizes().size(), 3u);
    EXPECT_FLOAT_EQ(gpu->Resizes().back().first, 0.5f);

    SetLoad({0.1, 0.1, 0.1});
    // In steps of 0.02 the way from 0.5 back to 1 takes about 25 evaluations, so 40 also test the
    // upper limit.
    for (int i = 0; i < 40; ++i)
        StepToNextEvaluation();
    EXPECT_FLOAT_EQ(dr->WidthScale(), 1.0f);
    EXPECT_LE(dr->WidthScale(), 1.0f);
    // Looks at each resize on the way, not only at the scale left at the end.
    for (const auto& [w, h] : gpu->Resizes()) {
        EXPECT_GE(w, 0.5f);
        EXPECT_LE(w, 1.0f);
    }
}

TEST_F(DynamicResolutionTest, AChangeOfAHundredthOrLessIsNotApplied) {
    UseBackEnd(GraphicsApi::Vulkan);
    SetLoad({0.96, 0.7, 0.7});
    Ref<DynamicResolution> dr = Create();
    StepToNextEvaluation();  // 0.94
    SetLoad({0.5, 0.5, 0.5});
    for (int i = 0; i < 3; ++i)
        StepToNextEvaluation();  // 0.96, 0.98, then just under 1 in single precision
    std::size_t applied = gpu->Resizes().size();
    float almostOne = gpu->Resizes().back().first;
    // The two bounds prove that the sum stopped short of 1 by less than a hundredth; otherwise the
    // next step would not test the threshold.
    EXPECT_LT(almostOne, 1.0f);
    EXPECT_GT(almostOne, 0.99f);
    StepToNextEvaluation();  // clamps to exactly 1: a change far below 0.01
    // The component's own scale does reach 1 although no resize goes out, so it can differ
    // slightly from the size last applied.
    EXPECT_EQ(dr->WidthScale(), 1.0f);
    EXPECT_EQ(gpu->Resizes().size(), applied);
}

TEST_F(DynamicResolutionTest, AfterAnEvaluationTwoSteadyFramesAreSkippedButASlowFrameIsNot) {
    UseBackEnd(GraphicsApi::Vulkan);
    // 0.7 counts as neither high nor low, which leaves frame pacing as the only thing tested.
    SetLoad({0.7, 0.7, 0.7});
    Create();
    StepToNextEvaluation();
    int captures = gpu->CaptureCount();
    runner.Steps(2);
    EXPECT_EQ(gpu->CaptureCount(), captures);
    runner.Step();
    EXPECT_EQ(gpu->CaptureCount(), captures + 1);
    // 31.25 ms is well over the limit of 1.15 x 15.625, about 17.97 ms. At the steady rate this
    // frame would have been the first of two skipped ones.
    runner.Step(1.0 / 32.0);  // more than 15 % over the first frame's time ends the cool-down
    EXPECT_EQ(gpu->CaptureCount(), captures + 2);
}

}  // namespace

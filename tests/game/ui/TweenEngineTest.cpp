/*
 * Runs tweens on a headless clock with fixed frames and checks the values they write, the events
 * they fire and how the manager assigns tracks. Play either finishes at once when the duration is
 * zero, waits in the schedule for its delay, or becomes ready and takes a track on a later step. A
 * track advances once per frame and writes the final target on the first frame past the duration.
 * The fixture supplies a manager; the creation tests stand outside it because they need to start
 * without one.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/Log.h"
#include "game/nodeweave/NWComponent.h"
#include "game/ui/TweenInfo.h"
#include "game/ui/TweenManager.h"

using namespace engine;

namespace {

class TweenEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // With 0.1 s frames, a tween of 1 s is halfway after five steps.
        runner.SetFrameSeconds(0.1);
        auto* go = GameObject::Create("TweenManager");
        manager = go->AddComponent<TweenManager>();
    }

    // A local-move tween of a fresh object from (0,0,0) to (10,0,0).
    TweenInfo* MakeMove(float duration, float delay = 0, EaseType ease = EaseType::Liner) {
        auto* go = GameObject::Create("moved");
        auto* t = go->AddComponent<TweenInfo>();
        // The target is the moved object's own transform; X reads the position back through the
        // same field.
        t->targetComponent = &go->GetTransform();
        t->tweenType = TweenType::LocalMove;
        t->duration = duration;
        t->delay = delay;
        t->easeType = ease;
        t->target3 = {10, 0, 0};
        return t;
    }
    float X(TweenInfo* t) { return t->targetComponent->GetTransform().LocalPosition().x; }

    HeadlessRunner runner;
    TweenManager* manager = nullptr;
};

TEST_F(TweenEngineTest, ZeroDurationWritesAtOnceAndCompletesBeforePlayReturns) {
    TweenInfo* t = MakeMove(0);
    int starts = 0, completes = 0;
    t->useOnStart = t->useOnComplete = true;
    t->onStart.AddListener([&] { ++starts; });
    t->onComplete.AddListener([&] { ++completes; });
    t->Play();
    // Checked without any step, so the value and the completion must come from inside Play. The
    // start event does not fire on this path even though it is switched on.
    EXPECT_FLOAT_EQ(X(t), 10);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(starts, 0);
}

TEST_F(TweenEngineTest, DelayedTweenTakesATrackAfterItsDelayAndEndsExactlyOnTarget) {
    runner.SetFrameSeconds(0.125);  // exact in binary, so the delay ends on a frame boundary
    TweenInfo* t = MakeMove(1.0f, 0.5f);
    t->Play();
    runner.Steps(4);  // 0.5 s of delay: due at the end of this pass
    EXPECT_TRUE(t->isOver);
    EXPECT_FLOAT_EQ(X(t), 0);
    runner.Step();  // takes a track and advances one frame
    EXPECT_FALSE(t->isOver);
    // One frame of 0.125 s out of 1 s covers an eighth of the way: 10 x 0.125 = 1.25.
    EXPECT_FLOAT_EQ(X(t), 1.25f);
    // Brings the tween to eight frames, which is 1 s exactly; it ends only on the ninth.
    runner.Steps(7);
    EXPECT_FALSE(t->isOver);  // exactly 1 s is not past the duration yet
    runner.Step();
    EXPECT_TRUE(t->isOver);
    EXPECT_FLOAT_EQ(X(t), 10);
}

TEST_F(TweenEngineTest, InSineAtHalfTimeWritesAQuarterOfTheWay) {
    TweenInfo* t = MakeMove(1.0f, 0, EaseType::InSine);
    t->Play();
    runner.Steps(5);
    // Half the time gives 0.5 x 0.5 = 0.25 of the way, so 2.5 of 10. This ease follows a square; a
    // real sine curve would give about 2.93 and fail here.
    EXPECT_NEAR(X(t), 2.5f, 1e-3);
}

TEST_F(TweenEngineTest, PlayWhileOnATrackIsIgnoredAndOverThenPlayRestartsFromTheCurrentValue) {
    TweenInfo* t = MakeMove(1.0f);
    int starts = 0;
    t->useOnStart = true;
    t->onStart.AddListener([&] { ++starts; });
    t->Play();
    runner.Steps(5);
    // The tween already has a track, so this call neither restarts it nor fires the start event
    // again.
    t->Play();
    runner.Step();
    EXPECT_EQ(starts, 1);
    // Read before Over, so the exact comparison at the end also shows that Over leaves the object
    // where it was.
    float now = X(t);
    t->Over();
    t->Play();
    runner.Step();
    EXPECT_EQ(starts, 2);
    EXPECT_EQ(t->StartValues().value3.x, now);
}

TEST_F(TweenEngineTest, AWaitingTweenHoldsOneEntryAndOverCancelsIt) {
    TweenInfo* t = MakeMove(1.0f, 1.0f);
    t->Play();
    t->Play();
    EXPECT_EQ(manager->ScheduledCount(), 1u);
    t->Over();
    EXPECT_EQ(manager->ScheduledCount(), 0u);
    // Three seconds go past the 1 s delay and the 1 s duration, so a leftover entry would have
    // moved the object.
    runner.Steps(30);
    EXPECT_FLOAT_EQ(X(t), 0);
}

TEST_F(TweenEngineTest, MoreReadyTweensThanTracksWaitWithAWarning) {
    // The fixture's manager has to be gone before the small one is added, since a second manager
    // destroys itself. The step lets the destruction take effect.
    GameObject::Destroy(&manager->GetGameObject());
    runner.Step();
    auto* go = GameObject::Create("small");
    {
        ConstructionScope scope;
        manager = go->AddComponent<TweenManager>();
        // Set while the scope is open, so the value is in place before the manager starts up with
        // it.
        manager->tweenTrackSize = 50;
    }
    std::vector<TweenInfo*> tweens;
    for (int i = 0; i < 60; ++i)
        tweens.push_back(MakeMove(0.3f));
    LogCapture capture;
    for (auto* t : tweens)
        t->Play();
    runner.Step();
    EXPECT_EQ(manager->WorkingTrackCount(), 50);
    // Of 60 tweens, 50 take a track on the first step and 10 stay ready until tracks are free
    // again.
    EXPECT_EQ(manager->ReadyCount(), 10u);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "TweenManager: TweenTrackSize is not enough"));
    // Each batch needs only a few frames for its 0.3 s, so ten steps are enough for both, one
    // after the other.
    runner.Steps(10);
    for (auto* t : tweens)
        EXPECT_FLOAT_EQ(X(t), 10);
    EXPECT_EQ(manager->WorkingTrackCount(), 0);
}

TEST_F(TweenEngineTest, ABoundEventTweenNeedsNoTargetOnEitherPath) {
    auto* t = GameObject::Create("b")->AddComponent<TweenInfo>();
    t->tweenType = TweenType::BoundEvent;
    t->startValue = 2;
    t->target = 4;
    std::vector<float> seen;
    t->onTween.AddListener([&](float v) { seen.push_back(v); });
    // The duration has not been set yet, so this play takes the immediate path and sends only the
    // target value.
    t->Play();
    EXPECT_EQ(seen, std::vector<float>{4});
    t->duration = 0.2f;
    t->Play();
    runner.Steps(3);
    ASSERT_GE(seen.size(), 3u);
    // Index 0 still holds the 4 from the first play. The timed one runs from startValue, so
    // halfway it sends 2 + (4 - 2) x 0.5 = 3.
    EXPECT_NEAR(seen[1], 3, 1e-4);
    EXPECT_FLOAT_EQ(seen.back(), 4);
}

TEST_F(TweenEngineTest, AMissingOrWrongTargetEndsSilently) {
    auto* t = GameObject::Create("w")->AddComponent<TweenInfo>();
    t->tweenType = TweenType::Move;
    t->duration = 1;
    t->targetComponent = t;  // not a transform
    bool completed = false;
    t->useOnComplete = true;
    t->onComplete.AddListener([&] { completed = true; });
    t->Play();
    runner.Steps(20);
    // The tween gives up without its completion event, so code that waits for onComplete gets no
    // call when the target has the wrong type.
    EXPECT_TRUE(t->isOver);
    EXPECT_FALSE(completed);
}

// Keeps each message with its value in order of arrival, so a test can check both the count and
// the sequence.
class Receiver : public NWComponent {
public:
    std::vector<std::pair<std::string, float>> got;
    float SendF(const std::string& m, float v) override {
        got.emplace_back(m, v);
        return -1;
    }
};

TEST_F(TweenEngineTest, AMessageTweenSendsTheEasedProgressAndOneAtTheEnd) {
    auto* r = GameObject::Create("r")->AddComponent<Receiver>();
    auto* t = r->GetGameObject().AddComponent<TweenInfo>();
    t->tweenType = TweenType::NWComponent;
    t->targetComponent = r;
    t->nwMessage = "fill";
    t->duration = 0.2f;
    t->Play();
    runner.Steps(4);
    // Frames at 0.1 s and 0.2 s send 0.5 and about 1, and the frame past the duration sends the
    // closing 1. The fourth step adds nothing because the tween is over.
    ASSERT_EQ(r->got.size(), 3u);
    EXPECT_NEAR(r->got[0].second, 0.5f, 1e-4);
    EXPECT_EQ(r->got.back(), (std::pair<std::string, float>{"fill", 1}));
}

TEST(TweenManagerCreation, ATimedPlayBeforeAnyManagerGoesToOneCreatedThen) {
    HeadlessRunner runner;
    LogCapture capture;
    auto* go = GameObject::Create("o");
    auto* t = go->AddComponent<TweenInfo>();
    t->targetComponent = &go->GetTransform();
    t->tweenType = TweenType::Scale;
    t->duration = 0.1f;
    t->target3 = {2, 2, 2};
    t->Play();
    ASSERT_NE(TweenManager::Instance(), nullptr);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "TweenManager initialized automatically."));
    runner.Steps(10);
    EXPECT_FLOAT_EQ(go->GetTransform().LocalScale().x, 2);
    TweenManager::Initialize();  // a manager exists: nothing more
    // Still the single warning from the automatic creation: Initialize adds neither a manager nor
    // a message.
    EXPECT_EQ(capture.Messages(LogLevel::Warning).size(), 1u);
}

TEST(TweenManagerCreation, ASecondManagerDestroysItselfAndZeroTracksBecomeOne) {
    HeadlessRunner runner;
    TweenManager* first;
    {
        ConstructionScope scope;
        first = GameObject::Create("m1")->AddComponent<TweenManager>();
        // A size of zero would leave no track to run on; the manager raises it to 1.
        first->tweenTrackSize = 0;
    }
    Ref<GameObject> second(&GameObject::Create("m2")->GetTransform().GetGameObject());
    second->AddComponent<TweenManager>();
    runner.Step();
    EXPECT_FALSE(second);
    EXPECT_EQ(TweenManager::Instance(), first);
    EXPECT_EQ(first->tweenTrackSize, 1);
}

TEST(TweenManagerCreation, TheReducedEngineCreatesItsOwnManagerAndFinishesOnTheTargetWithACurve) {
    HeadlessRunner runner;
    LogCapture capture;
    auto* go = GameObject::Create("z");
    auto* t = go->AddComponent<Zephrin::TweenInfo>();
    t->targetComponent = &go->GetTransform();
    t->tweenType = TweenType::LocalMove;
    t->duration = 0.1f;
    t->easeType = EaseType::CustomCurve;
    // The curve ends at 0.5, which would leave the object at 4. The final frame writes the target
    // itself, so it still lands on 8.
    t->curve = AnimationCurve::Linear(0, 0, 1, 0.5f);
    t->target = {8, 0, 0};
    t->Play();
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "initialized automatically with default trackSize 50"));
    EXPECT_TRUE(Zephrin::TweenManager::initialized);
    runner.Steps(10);
    EXPECT_FLOAT_EQ(go->GetTransform().LocalPosition().x, 8);
    // The two engines keep separate managers: playing a Zephrin tween must not create the other
    // one.
    EXPECT_EQ(TweenManager::Instance(), nullptr);
}

}  // namespace

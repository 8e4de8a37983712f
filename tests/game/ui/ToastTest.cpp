/*
 * Drives the toast queue frame by frame and checks which toast is visible, for how long and in
 * what order. Tests ask for achievements through static calls, then let Run step the rig; after
 * each step Watch looks at the persistent scene and extends the list of spans. The assertions then
 * read that list. Since spans are sampled once per frame, times are compared with a tolerance in
 * frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/App.h"
#include "game/ui/GotAchievementToastControl.h"
#include "game/ui/ToastControl.h"
#include "tests/game/ui/WindowTestRig.h"

using engine::GameObject;
using namespace windowtest;

namespace {

struct Shown {
    std::string name;
    double from = -1;
    // A negative value means the toast is still on screen; Watch fills in the time when it sees
    // the toast gone.
    double to = -1;
};

// Records, per frame, which achievement toast is on screen and from when to when.
class ToastTest : public testing::Test {
protected:
    WindowRig rig;
    std::vector<Shown> shown;

    // Must run once after each step. A toast counts only if its root object is active in the
    // hierarchy, and two toasts of the same name with no empty frame between them would merge into
    // one span.
    void Watch() {
        std::vector<std::string> now;
        for (GameObject* root : engine::App::Current().Scenes().PersistentScene().RootObjects())
            if (auto* toast = root->GetComponent<GotAchievementToastControl>();
                toast && root->ActiveInHierarchy())
                now.push_back(toast->nameText->GetText());
        ASSERT_LE(now.size(), 1u) << "one toast at a time";
        const double t = engine::Time::Now();
        // Closing comes before opening, so if one name replaces another within a frame, the old
        // span ends and the new one starts at the same time.
        if (!shown.empty() && shown.back().to < 0 && (now.empty() || now[0] != shown.back().name))
            shown.back().to = t;
        if (!now.empty() && (shown.empty() || shown.back().to >= 0))
            shown.push_back({now[0], t, -1});
    }
    void Run(double seconds) {
        const double end = engine::Time::Now() + seconds;
        // The small margin keeps rounding in the summed frame times from adding an extra step.
        while (engine::Time::Now() < end - 1e-9) {
            rig.runner.Step();
            Watch();
        }
    }
};

constexpr double kFrame = 1.0 / 60;

TEST_F(ToastTest, ThreeAchievementsShowOneAfterTheOtherInOrderWithGaps) {
    const double start = engine::Time::Now();
    for (const char* id : {"firstPlay", "fullCombo", "allPerfect"})
        ToastControl::GotAchievement(id);
    // Three toasts of 3.5 s and two gaps of 0.5 s need 11.5 s, so 15 s leaves the queue idle at
    // the end.
    Run(15);
    ASSERT_EQ(shown.size(), 3u);
    const char* names[] = {"初次遊玩", "全連擊", "全完美"};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(shown[i].name, names[i]);
        // Simulated frames of 1/60 s: each span may round up by a frame or two.
        EXPECT_NEAR(shown[i].to - shown[i].from, 3.5, 2 * kFrame);
        if (i > 0) {
            EXPECT_NEAR(shown[i].from - shown[i - 1].to, 0.5, 2 * kFrame);
        }
    }
    EXPECT_NEAR(shown[0].from - start, kFrame, kFrame / 2) << "the first shows from the next frame";
    EXPECT_FALSE(ToastControl::instance->ShowingToast());
}

TEST_F(ToastTest, ToastsQueuedDuringALevelWaitAndShowInOrderOnceThePlayHasReturned) {
    ToastControl::AllowShowToast = false;
    engine::App::Current().Scenes().LoadScene(kOtherScene);
    ToastControl::GotAchievement("firstPlay");
    Run(0.5);
    ToastControl::GotAchievement("fullCombo");
    Run(20);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(ToastControl::instance->QueuedCount(), 1u) << "the first waits outside the queue";

    ToastControl::AllowShowToast = true;
    const double allowed = engine::Time::Now();
    Run(10);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].name, "初次遊玩");
    EXPECT_EQ(shown[1].name, "全連擊");
    EXPECT_NEAR(shown[0].from - allowed, kFrame, kFrame / 2);
}

TEST_F(ToastTest, ForbiddingToastsLetsTheShowingOneFinishAndHoldsTheNext) {
    ToastControl::GotAchievement("firstPlay");
    ToastControl::GotAchievement("fullCombo");
    Run(1);
    ASSERT_EQ(shown.size(), 1u);
    ToastControl::AllowShowToast = false;
    // Without the ban the second toast would appear about 4 s after the first, well inside these
    // 10 s.
    Run(10);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NEAR(shown[0].to - shown[0].from, 3.5, 2 * kFrame);
    ToastControl::AllowShowToast = true;
    Run(5);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].name, "全連擊");
}

TEST_F(ToastTest, AnUnknownAchievementShowsTheTextOfTheMissingKey) {
    ToastControl::GotAchievement("no.such]id");
    Run(1);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].name, "");
    EXPECT_EQ(ToastControl::AchievementNameKey("fullCombo"), "ach.[fullCombo].name");
}

TEST_F(ToastTest, ALaterQueueRemovesItselfAndTheFirstKeepsItsToasts) {
    ToastControl* first = ToastControl::instance.Get();
    ToastControl::GotAchievement("firstPlay");
    engine::Ref<GameObject> later(scenes::MakeWindowServices());
    // Five seconds cover the whole 3.5 s toast, so a single span shows that it was neither lost
    // nor repeated.
    Run(5);
    EXPECT_FALSE(later);
    EXPECT_EQ(ToastControl::instance.Get(), first);
    ASSERT_EQ(shown.size(), 1u);
}

}  // namespace

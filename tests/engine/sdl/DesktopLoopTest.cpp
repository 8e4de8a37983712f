/*
 * Drives the desktop main loop for a few frames and checks when it stops, how far time moves and
 * which window events arrive. A probe component placed in the scene counts updates, records focus
 * changes and can ask the app to quit from inside a frame. Most tests hand the loop the fixture's
 * simulated clock, so no real time has to pass.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/GameObject.h"
#include "engine/core/Statics.h"
#include "engine/sdl/DesktopLoop.h"
#include "engine/sdl/SdlWindow.h"

using namespace engine;
using namespace engine::sdl;

namespace {

// Records focus changes and asks to quit after a number of updates.
class Probe : public Component {
public:
    int updates = 0;
    // The count is raised before it is compared, so it starts at 1 and the default of -1 never
    // matches.
    int quitAfter = -1;
    std::vector<bool> focus;

protected:
    void Update() override {
        if (++updates == quitAfter)
            App::Current().RequestQuit();
    }
    void OnApplicationFocus(bool focused) override { focus.push_back(focused); }
};

class DesktopLoopTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "offscreen", 1); }
    // The members are built before this body runs, so the app already exists when the statics are
    // reset. The probe comes after the reset, so it is not among the things reset.
    DesktopLoopTest() {
        StaticReset::ResetAll();
        probe = GameObject::Create("Probe")->AddComponent<Probe>();
    }
    // This body runs before the members are destroyed, so the app and its clock are still alive
    // during the reset.
    ~DesktopLoopTest() override { StaticReset::ResetAll(); }

    SimulatedClock clock;
    App app{clock};
    Probe* probe = nullptr;
};

TEST_F(DesktopLoopTest, RunsTheAskedFramesOnASimulatedClock) {
    app.SetTargetFrameRate(30);
    DesktopLoop loop(app, nullptr, {.maxFrames = 3, .simulatedClock = &clock, .afterFrame = {}});
    EXPECT_EQ(loop.Run(), 3);
    EXPECT_EQ(app.FrameCount(), 3);
    // Three frames of 1/30 second add up to 0.1 on the simulated clock.
    EXPECT_NEAR(clock.Now(), 0.1, 1e-9);
    EXPECT_NEAR(app.DeltaTime(), 1.0 / 30, 1e-9);
}

TEST_F(DesktopLoopTest, StopsWhenTheAppAsksToQuit) {
    probe->quitAfter = 2;
    long long seen = 0;
    // No frame limit is given, so the quit request is what ends Run. The frame that asked is
    // finished and counted, and afterFrame sees its number, 2.
    DesktopLoop loop(app, nullptr, {.simulatedClock = &clock, .afterFrame = [&](long long n) { seen = n; }});
    EXPECT_EQ(loop.Run(), 2);
    EXPECT_EQ(seen, 2);
}

TEST_F(DesktopLoopTest, WindowFocusAndCloseReachTheApp) {
    std::string error;
    auto window = SdlWindow::Create({"Loop", {32, 32}, false, false, true}, error);
    ASSERT_NE(window, nullptr) << error;
    DesktopLoop loop(app, window.get(), {.simulatedClock = &clock, .afterFrame = {}});
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.windowID = window->WindowId();
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    window->Dispatch(focus);
    focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    window->Dispatch(focus);
    ASSERT_TRUE(loop.RunOnce());
    ASSERT_TRUE(loop.RunOnce());
    // An exact comparison: a lost, repeated or reordered focus change would fail here.
    EXPECT_EQ(probe->focus, (std::vector<bool>{false, true}));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // This event goes through SDL's own queue rather than Dispatch, so the loop has to fetch it
    // itself. The refused frame is not counted, and FramesRun stays at 2.
    SDL_PushEvent(&quit);
    EXPECT_FALSE(loop.RunOnce());
    EXPECT_EQ(loop.FramesRun(), 2);
}

TEST_F(DesktopLoopTest, PacesRealFramesToTheTargetRate) {
    // Two frames at 1000 per second cannot take less than one frame period; no timing is asserted
    // beyond the loop ending after the frames asked.
    app.SetTargetFrameRate(1000);
    DesktopLoop loop(app, nullptr, {.maxFrames = 2, .afterFrame = {}});
    EXPECT_EQ(loop.Run(), 2);
}

}  // namespace

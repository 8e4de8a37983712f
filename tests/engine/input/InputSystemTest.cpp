/*
 * Drives the input system without a window and checks what game code would read in each frame. The
 * injector queues touch, key and text events, runner.Step plays one frame, and the static Input
 * queries then show the state of that frame; checks therefore come after a Step. A finger shows
 * one phase per frame, so events that follow too closely wait for a later one. Gyroscope and
 * screen values are the exception and can be read as soon as they are set.
 */
#include <gtest/gtest.h>

#include "engine/core/HeadlessRunner.h"
#include "engine/device/Screen.h"
#include "engine/input/InputInjector.h"

using namespace engine;

namespace {

class InputSystemTest : public ::testing::Test {
protected:
    HeadlessRunner runner;
    InputInjector inject;
    // Reads the touch anew on each call, since its contents change with each Step. The count check
    // does not stop the test, because a function that returns a reference cannot use ASSERT_EQ.
    const Touch& Only() {
        EXPECT_EQ(Input::TouchCount(), 1);
        return Input::GetTouch(0);
    }
};

TEST_F(InputSystemTest, AFingerGoesThroughItsPhasesFrameByFrame) {
    runner.Steps(3);
    // Taken before the Step: a touch carries the time at which it was injected, not that of the
    // frame which delivers it.
    const double downAt = Time::RealtimeSinceStartup();
    inject.Down(4, {100, 200});
    runner.Step();
    EXPECT_EQ(Only().fingerId, 4);
    EXPECT_EQ(Only().phase, TouchPhase::Began);
    EXPECT_DOUBLE_EQ(Only().startTime, downAt);
    EXPECT_EQ(Only().startPosition, (Vec2{100, 200}));
    EXPECT_EQ(Only().deltaPosition, (Vec2{}));

    runner.Step();
    EXPECT_EQ(Only().phase, TouchPhase::Stationary);

    inject.Move(4, {110, 190});
    // Two moves within one frame merge into one. The delta runs from the last frame's position to
    // the final one: (130 - 100, 180 - 200) = (30, -20).
    inject.Move(4, {130, 180});
    runner.Step();
    EXPECT_EQ(Only().phase, TouchPhase::Moved);
    EXPECT_EQ(Only().position, (Vec2{130, 180}));
    EXPECT_EQ(Only().deltaPosition, (Vec2{30, -20}));
    EXPECT_EQ(Only().startPosition, (Vec2{100, 200}));
    EXPECT_DOUBLE_EQ(Only().startTime, downAt);

    runner.Step();
    EXPECT_EQ(Only().phase, TouchPhase::Stationary);
    EXPECT_EQ(Only().deltaPosition, (Vec2{}));

    // Without a position the finger is lifted where it was last seen.
    inject.Up(4);
    runner.Step();
    EXPECT_EQ(Only().phase, TouchPhase::Ended);
    EXPECT_EQ(Only().position, (Vec2{130, 180}));
    // An ended touch stays visible for exactly one frame and is gone in the next.
    runner.Step();
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputSystemTest, ATapBetweenTwoFramesIsSeenBeganThenEnded) {
    runner.Step();
    // Press and release are both queued before the Step. The release is held back a frame so that
    // code which polls once per frame cannot miss the tap.
    inject.Tap(0, {5, 6});
    runner.Step();
    EXPECT_EQ(Only().phase, TouchPhase::Began);
    runner.Step();
    EXPECT_EQ(Only().phase, TouchPhase::Ended);
    runner.Step();
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputSystemTest, ExplicitTimestampsAndSeveralFingersKeepTheirOrder) {
    runner.Steps(10);
    inject.Down(2, {1, 1}, 0.05);
    // Touches are listed in order of arrival, not by finger id, so finger 2 stays ahead of finger
    // 0.
    inject.Down(0, {2, 2}, 0.07);
    runner.Step();
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 2);
    EXPECT_DOUBLE_EQ(Input::GetTouch(0).startTime, 0.05);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 0);
    EXPECT_DOUBLE_EQ(Input::GetTouch(1).startTime, 0.07);

    inject.Up(2);
    inject.Down(5, {3, 3});
    runner.Step();
    // The ended finger 2 still counts in this frame, beside the held finger 0 and the new finger
    // 5.
    ASSERT_EQ(Input::TouchCount(), 3);
    EXPECT_EQ(InputSystem::Current().FindTouch(2)->phase, TouchPhase::Ended);
    EXPECT_EQ(InputSystem::Current().FindTouch(0)->phase, TouchPhase::Stationary);
    EXPECT_EQ(InputSystem::Current().FindTouch(5)->phase, TouchPhase::Began);
    runner.Step();
    ASSERT_EQ(Input::TouchCount(), 2);
    // With finger 2 gone the others move up one place. An index is therefore no lasting name for a
    // touch; the fingerId is.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 5);
}

TEST_F(InputSystemTest, AFingerLiftedAndPutDownAgainBetweenFramesIsTwoTouches) {
    runner.Step();
    inject.Down(1, {0, 0});
    runner.Step();
    inject.Up(1, {0, 0});
    // The same finger id returns before the release has been shown, so the new press waits until
    // the Ended frame is over and then begins with its own start position.
    inject.Down(1, {50, 50});
    runner.Step();
    EXPECT_EQ(Only().phase, TouchPhase::Ended);
    runner.Step();
    EXPECT_EQ(Only().phase, TouchPhase::Began);
    EXPECT_EQ(Only().startPosition, (Vec2{50, 50}));
}

TEST_F(InputSystemTest, CancelAllEndsEveryFingerAsCanceled) {
    runner.Step();
    inject.Down(0, {1, 1});
    inject.Down(1, {2, 2});
    runner.Step();
    // The cancel is queued like other events and takes effect with the next Step.
    InputSystem::Current().PostCancelAll();
    runner.Step();
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Canceled);
    runner.Step();
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputSystemTest, BackKeyTextAndKeysCountForOneFrame) {
    runner.Step();
    inject.Back();
    inject.Type("ab");
    // A three-byte UTF-8 character; text typed within one frame is joined in order, whole
    // characters included.
    inject.Type("\xE4\xB8\xAD");
    inject.Key(KeyCode::Backspace);
    // Nothing injected is visible until a Step has run.
    EXPECT_FALSE(Input::BackKeyDown());
    runner.Step();
    EXPECT_TRUE(Input::BackKeyDown());
    EXPECT_EQ(Input::InputString(), "ab\xE4\xB8\xAD");
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Backspace));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Return));
    runner.Step();
    EXPECT_FALSE(Input::BackKeyDown());
    EXPECT_EQ(Input::InputString(), "");
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Backspace));
}

TEST_F(InputSystemTest, TheGyroscopeReadsWhatWasSet) {
    GyroState gyro;
    gyro.enabled = true;
    gyro.attitude = Quat::Euler({0, 0, 30});
    gyro.rotationRate = {0.1f, 0.2f, 0.3f};
    inject.SetGyroscope(gyro);
    EXPECT_TRUE(Input::Gyro().enabled);
    EXPECT_EQ(Input::Gyro().rotationRate, (Vec3{0.1f, 0.2f, 0.3f}));
    EXPECT_EQ(Input::Gyro().attitude, gyro.attitude);
}

TEST(ScreenTest, DefaultsToTheReferenceSizeAndANewSizeResetsTheSafeArea) {
    HeadlessRunner runner;
    EXPECT_EQ(Screen::Width(), 1080);
    EXPECT_EQ(Screen::Height(), 1920);
    Screen::Current().SetSize(1440, 2960);
    Screen::Current().SetSafeArea({0, 60, 1440, 2800});
    EXPECT_EQ(Screen::SafeArea(), (ScreenRect{0, 60, 1440, 2800}));
    // SetSize puts the safe area back to the full new screen, so a caller that wants insets has to
    // set them after the size.
    Screen::Current().SetSize(720, 1280);
    EXPECT_EQ(Screen::SafeArea(), (ScreenRect{0, 0, 720, 1280}));
}

}  // namespace

/*
 * Steps the level scene at a fixed frame time and checks how level time follows the song: the
 * lead-in, the offset, tempo changes, pause and resume, and the ways a level can end. The level
 * clock reads the song player, subtracts the offset, writes seconds and beats to the shared
 * record, and tells the mode controller once when the level is over. The song and the chart are
 * registered in SetUp, before a test makes its scene.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/frame/SaveManagement.h"
#include "game/level/TempoMap.h"
#include "tests/game/level/LevelSceneFixture.h"

namespace leveltest {
namespace {

using engine::LogLevel;
using InLevel::Chart;
using InLevel::LinePoint;

constexpr double kFrame = 1.0 / 60.0;
constexpr double kSongSeconds = 6;

// 120 BPM doubling at beat 8 (4 s), one line with one tap.
Chart ClockChart() {
    Chart chart;
    chart.bPM = 120;
    chart.bpmShifts = {{0, 1, 0, 0}, {8, 2, 0, 4}};
    InLevel::Line line;
    line.linePoints = {LinePoint{0, 0, {255, 255, 255, 255}, 0, 0, 0},
                       LinePoint{20, 0, {255, 255, 255, 255}, 0, 0, 10}};
    // Nothing in these tests judges this tap, so it stays in the judge list and holds the level
    // open until a test clears the list.
    line.notes = {InLevel::Note{0, 2, 1, {}}};
    chart.lines = {line};
    return chart;
}

class LevelClock : public LevelSceneFixture {
protected:
    void SetUp() override {
        AddSong("test.song", kSongSeconds);
        Controller(ClockChart());
    }

    // The scene, stepped until the level is built and the song measured.
    LevelScene Start() {
        LevelScene s = BuildScene();
        // EXPECT is used here because ASSERT returns without a value and so cannot be used in a
        // function that returns a scene.
        EXPECT_TRUE(StepUntil([&] { return s.info->loadOver && s.song->ClipLength() > 0; }));
        return s;
    }

    // Steps one frame and checks that the level time is the song clock less the offset, as it read
    // before or after the song player's own step of this frame.
    void StepChecked(const LevelScene& s) {
        const double before = s.song->Time();
        // Which of the two components steps first within a frame is left open, so the song's time
        // is taken on both sides of the step and either reading is accepted. While paused or after
        // the end the level time no longer follows the song, and the check is skipped.
        runner_.Step(kFrame);
        if (!s.clock->isPlaying || s.info->levelOver)
            return;
        const double songTime = s.clock->NowTime() + s.clock->Offset();
        EXPECT_TRUE(songTime == before || songTime == s.song->Time()) << songTime;
        EXPECT_EQ(s.info->nowRealTime, static_cast<float>(s.clock->NowTime()));
        EXPECT_EQ(s.info->nowTime, s.clock->RealTimeToChartTime(s.clock->NowTime()));
    }

    bool StepUntilSongTime(const LevelScene& s, double songTime) {
        return StepUntil([&] { return s.clock->NowTime() + s.clock->Offset() >= songTime; });
    }
};

TEST_F(LevelClock, FollowsTheSongWithOffsetAndLeadIn) {
    // Saved before the scene is made, so that the song already has this volume when the level is
    // ready.
    SaveManagement::SaveFloat("musicVolume", 0.4f);
    LevelScene s = Start();
    EXPECT_FLOAT_EQ(s.song->Volume(), 0.4f);
    EXPECT_TRUE(s.clock->prepareToPlay);
    EXPECT_TRUE(s.clock->isPlaying) << "the first lead-in counts with the song clock";
    StepChecked(s);
    EXPECT_FLOAT_EQ(static_cast<float>(s.clock->Offset()), 0.03f) << "the player's 0.05 s less 0.02";
    EXPECT_TRUE(s.clock->prepared);
    // The song is scheduled after this frame's reading, so the next one shows the lead-in.
    StepChecked(s);
    EXPECT_LT(s.info->nowRealTime, -2.9f) << "about 3 s before the song";
    // The counter bounds both loops below, so a clock that stands still fails the test instead of
    // hanging it.
    int frames = 0;
    while (s.clock->prepareToPlay && frames++ < 400)
        StepChecked(s);
    EXPECT_FALSE(s.clock->prepareToPlay);
    EXPECT_TRUE(s.clock->isPlaying);
    EXPECT_NEAR(s.info->nowRealTime, -0.03f, 0.1f) << "the lead-in ends as the song starts";

    // Through the tempo change: 2 beats a second, 4 after 4 s.
    while (s.info->nowRealTime < 5.0f && frames++ < 800)
        StepChecked(s);
    // At 5 s, for example, one second has passed since the change at beat 8, which gives 8 + 1 × 4
    // = 12 beats.
    EXPECT_NEAR(s.info->nowTime, 8 + (s.info->nowRealTime - 4) * 4, 1e-3);
    EXPECT_FALSE(s.info->levelOver);
}

TEST_F(LevelClock, EndsOnceTheSongIsOverAndEveryNoteIsJudged) {
    LevelScene s = Start();
    ASSERT_TRUE(StepUntilSongTime(s, kSongSeconds - 0.1));
    // Thirty frames are half a second, which takes the song from 5.9 s past its end at 6 s.
    runner_.Steps(30);
    EXPECT_FALSE(s.info->levelOver) << "a note is still waiting";
    EXPECT_EQ(controller_->levelOvers, 0);

    s.judging->notes.clear();
    const float before = s.info->nowRealTime;
    runner_.Step(kFrame);
    EXPECT_TRUE(s.info->levelOver);
    EXPECT_EQ(controller_->levelOvers, 1);
    // The volume is the time left of 2.5 s, scaled so that it starts at 0.5: after one frame
    // 2.4833 × 0.2 = 0.4967, after 61 frames 1.4833 × 0.2 = 0.2967. At 91 frames, about 1.52 s,
    // the fade has been cut to silence.
    EXPECT_FLOAT_EQ(s.song->Volume(), (2.5f - static_cast<float>(kFrame)) * 0.5f / 2.5f);
    // The clock runs on by frame time; the music falls to 0.2 over 1.5 s, then is silent.
    runner_.Steps(60);
    EXPECT_NEAR(s.info->nowRealTime, before + 61 * kFrame, 1e-4);
    EXPECT_NEAR(s.song->Volume(), (2.5f - 61 * kFrame) * 0.2f, 1e-5);
    runner_.Steps(30);
    EXPECT_EQ(s.song->Volume(), 0.0f);
    EXPECT_EQ(controller_->levelOvers, 1) << "reported once";
}

TEST_F(LevelClock, PausesAndResumesAtThePausedPosition) {
    LevelScene s = Start();
    ASSERT_TRUE(StepUntil([&] { return !s.clock->prepareToPlay && s.info->nowRealTime >= 2.0f; }));
    s.clock->Play(false);
    EXPECT_FALSE(s.clock->isPlaying);
    const float paused = s.info->nowRealTime;
    runner_.Steps(40);
    EXPECT_FALSE(s.song->IsPlaying());
    EXPECT_EQ(s.info->nowRealTime, paused);

    s.clock->Play(true);
    EXPECT_TRUE(s.clock->prepareToPlay);
    runner_.Step(kFrame);
    EXPECT_TRUE(s.clock->prepared);
    // The song has to restart at the paused level time plus the offset of 0.03 s. Without the
    // offset the notes would sit 0.03 s off after each pause.
    EXPECT_DOUBLE_EQ(s.song->StartTime(), s.clock->NowTime() + s.clock->Offset());
    EXPECT_NEAR(s.song->StartTime(), paused + 0.03, 1e-6);
    int frames = 0;
    // Unlike the first lead-in, this one leaves isPlaying false, so notes do not move while the
    // player gets ready.
    while (s.clock->prepareToPlay && frames++ < 400) {
        EXPECT_FALSE(s.clock->isPlaying);
        EXPECT_EQ(s.info->nowRealTime, paused) << "the clock stands through the lead-in";
        runner_.Step(kFrame);
    }
    EXPECT_TRUE(s.clock->isPlaying);
    ASSERT_TRUE(StepUntil([&] { return s.info->nowRealTime != paused; }));
    EXPECT_GE(s.info->nowRealTime, paused - 0.002f) << "the song resumes where it stopped";
    EXPECT_LT(s.info->nowRealTime, paused + 0.1f);
}

TEST_F(LevelClock, IgnoresPauseDuringALeadInAndResumeWhilePlaying) {
    LevelScene s = Start();
    runner_.Step(kFrame);
    // During a lead-in a pause changes neither flag, and the lead-in runs to its end.
    s.clock->Play(false);
    EXPECT_TRUE(s.clock->isPlaying);
    EXPECT_TRUE(s.clock->prepareToPlay);
    ASSERT_TRUE(StepUntil([&] { return !s.clock->prepareToPlay; }));
    s.clock->Play(true);
    EXPECT_FALSE(s.clock->prepareToPlay);
    EXPECT_TRUE(s.clock->isPlaying);
}

TEST_F(LevelClock, ACrashEndsTheLevelAtOnceAndShowsItsDisplayOnce) {
    LevelScene s = Start();
    ASSERT_TRUE(StepUntilSongTime(s, 1.0));
    ASSERT_FALSE(s.judging->notes.empty());
    // Both flags are set from outside while a note still waits and the song still plays, so
    // neither condition of the normal end holds.
    s.info->crashed = true;
    s.info->levelOver = true;
    runner_.Step(kFrame);
    EXPECT_EQ(controller_->levelOvers, 1);
    EXPECT_EQ(crashDisplays_, 1);
    runner_.Steps(20);
    EXPECT_EQ(crashDisplays_, 1);
    EXPECT_EQ(controller_->levelOvers, 1);
}

TEST_F(LevelClock, ASongThatCannotLoadLeavesTheLevelWaitingWithAnError) {
    // The failure is set before the scene is made, as the song starts loading with the level. The
    // build does not depend on the song: loadOver still turns true, and the level waits without
    // being reported as over.
    content_->SetFailure(InLevel::LevelControl::SongClipKey("test.song"), "gone");
    LevelScene s = BuildScene();
    ASSERT_TRUE(StepUntil([&] { return s.clock->SongFailed(); }));
    runner_.Steps(10);
    EXPECT_TRUE(s.info->loadOver);
    EXPECT_FALSE(s.info->levelOver);
    EXPECT_EQ(controller_->levelOvers, 0);
    EXPECT_TRUE(log_.Contains(LogLevel::Error, "cannot be loaded"));
}

}  // namespace
}  // namespace leveltest

/*
 * Drives the level's time from the song player. Nothing moves until the level is built and the
 * song's length is known; then each frame reads the time, runs any lead-in and checks for the end.
 * While the song plays, its position is the only source of time, so the chart cannot drift from
 * the music; once the level is over, frame time takes over.
 */
#include "game/level/ProgressControl.h"

#include <vector>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/content/AddressableAudioSource.h"
#include "game/frame/SaveManagement.h"
#include "game/level/InLevelControl.h"
#include "game/level/LevelInformation.h"
#include "game/level/NoteJudgeControl.h"

namespace InLevel {
namespace {

const std::vector<KeyPoint> kNoTempoKeys;

}  // namespace

TempoMap ProgressControl::Tempo() const {
    if (!levelInformation)
        return TempoMap(kNoTempoKeys, 0);
    return TempoMap(levelInformation->chart.bpmShifts, levelInformation->chart.bPM);
}

float ProgressControl::RealTimeToChartTime(double seconds) const {
    return Tempo().RealTimeToChartTime(seconds);
}
float ProgressControl::ChartTimeToRealTime(double beats) const {
    return Tempo().ChartTimeToRealTime(beats);
}
float ProgressControl::RealTimeRangeToChartTime(double startTime, double endTime) const {
    return Tempo().RealTimeRangeToChartTime(startTime, endTime);
}
float ProgressControl::ChartTimeRageToRealTime(double startTime, double endTime) const {
    return Tempo().ChartTimeRangeToRealTime(startTime, endTime);
}

void ProgressControl::Play(bool play) {
    if (play == isPlaying || prepareToPlay)
        return;
    if (!play) {
        isPlaying = false;
        if (audioPlayer)
            audioPlayer->Pause();
        return;
    }
    // Reverses the offset correction to get the player's own position: level time 10 with offset
    // 0.2 resumes the song at 10.2.
    pauseTime_ = nowTime_ + offset_;
    prepareToPlay = true;
    prepared = false;
}

void ProgressControl::Start() {
    if (audioPlayer)
        audioPlayer->SetVolume(SaveManagement::LoadFloat("musicVolume", 1));
}

void ProgressControl::Update() {
    if (!Ready())
        return;
    // The starting value of -100 means not taken yet; the offset is read only now because the
    // builder has filled the record by this point.
    if (offset_ < -99)
        offset_ = levelInformation->offset;
    const double frameTime = engine::Time::DeltaTime();
    AdvanceTimes(frameTime);
    ScheduleAndLeadIn(frameTime);
    if (!SongOver() && !levelInformation->levelOver)
        return;
    // Notes still to be judged hold back the end, except after a crash.
    if (!levelInformation->crashed && levelInformation->noteJudgeControl &&
        levelInformation->noteJudgeControl->HasNotesLeft())
        return;
    EndLevel(frameTime);
}

bool ProgressControl::Ready() {
    if (!levelInformation || !audioPlayer || !levelInformation->loadOver)
        return false;
    if (audioPlayer->IsFailed() && !songFailed_) {
        songFailed_ = true;
        engine::Log::Error("ProgressControl: the song \"" + audioPlayer->Clip() +
                           "\" cannot be loaded, so the level cannot start");
    }
    return audioPlayer->ClipLength() > 1e-6f;
}

void ProgressControl::AdvanceTimes(double frameTime) {
    // During the lead-in of a resume neither branch applies, so both times stand still.
    if (levelInformation->levelOver)
        nowTime_ += frameTime;
    else if (isPlaying)
        nowTime_ = audioPlayer->Time() - offset_;
    else
        return;
    levelInformation->nowRealTime = static_cast<float>(nowTime_);
    levelInformation->nowTime = RealTimeToChartTime(nowTime_);
}

void ProgressControl::ScheduleAndLeadIn(double frameTime) {
    if (prepareToPlay && !prepared && engine::Time::TimeSinceLevelLoad() > playOffset) {
        audioPlayer->SetStartTime(pauseTime_);
        audioPlayer->PlayScheduled(static_cast<float>(kLeadInSeconds), isPlaying);
        prepared = true;
    }
    // Counts the lead-in in frame time and resets itself for the next resume.
    if (resumeTime_ < kLeadInSeconds && prepareToPlay) {
        resumeTime_ += frameTime;
        if (resumeTime_ >= kLeadInSeconds) {
            prepareToPlay = false;
            isPlaying = true;
            resumeTime_ = 0;
        }
    }
}

bool ProgressControl::SongOver() const {
    // The sum is the player's position, so a song of 120 s with offset 0.2 is over just past level
    // time 119.7.
    return offset_ + nowTime_ > audioPlayer->ClipLength() - 0.1;
}

void ProgressControl::EndLevel(double frameTime) {
    levelInformation->levelOver = true;
    if (crashedTemplate && levelInformation->crashed) {
        // This method runs again on later frames; moving the template out first makes it run once.
        engine::TemplateFactory once = std::move(crashedTemplate);
        crashedTemplate = nullptr;
        once(&GetGameObject());
        if (crashSound)
            crashSound->Play();
    }
    if (!gameOver_) {
        gameOver_ = true;
        if (InLevelControl* contract = InLevelControl::Current())
            contract->LevelOver();
    }
    leaveTime_ += static_cast<float>(frameTime);
    // The volume starts near 0.5, falls to 0.2 at 1.5 s and is 0 afterwards.
    audioPlayer->SetVolume(leaveTime_ <= 1.5f ? (2.5f - leaveTime_) * 0.5f / 2.5f : 0.0f);
}

}  // namespace InLevel

#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Templates.h"
#include "game/level/TempoMap.h"

class AddressableAudioSource;

namespace InLevel {

class LevelInformation;

// The level's clock. Every frame it turns the song player's clock into the level time (seconds,
// corrected by the timing offset) and the chart time (beats), and writes both into the shared record.
// It starts the song after a 3 s lead-in, pauses and resumes it, ends the level once the song is over
// and every note is judged, and fades the music out. Main thread.
class ProgressControl : public engine::Component {
public:
    static constexpr double kLeadInSeconds = 3;

    engine::Ref<LevelInformation> levelInformation;
    // The song player; the scene makes it the shared record's audioSource.
    engine::Ref<AddressableAudioSource> audioPlayer;
    // Shown once when the player crashes; empty = none.
    engine::TemplateFactory crashedTemplate;
    // A lead-in is running (start or resume).
    bool prepareToPlay = true;
    // The song has been scheduled for this lead-in.
    bool prepared = false;
    // The clock follows the song: the gate of every moving component's per-frame work.
    bool isPlaying = true;
    // Scene seconds before which the song is not scheduled; it must pass within the first lead-in.
    float playOffset = 0;
    engine::Ref<AddressableAudioSource> crashSound;

    // false pauses, true resumes after a new lead-in at the paused position. Ignored when nothing
    // changes and during a lead-in.
    void Play(bool play);

    float RealTimeToChartTime(double seconds) const;
    float ChartTimeToRealTime(double beats) const;
    float RealTimeRangeToChartTime(double startTime, double endTime) const;
    float ChartTimeRageToRealTime(double startTime, double endTime) const;

    // The level's song time, seconds.
    double NowTime() const { return nowTime_; }
    double Offset() const { return offset_; }
    // The song's bank failed to load, so the level can never start: the pause screen's leave action
    // is the way out.
    bool SongFailed() const { return songFailed_; }

protected:
    void Start() override;
    void Update() override;

private:
    TempoMap Tempo() const;
    // Waits for the build and the song's length; false while either is missing.
    bool Ready();
    void AdvanceTimes(double frameTime);
    void ScheduleAndLeadIn(double frameTime);
    bool SongOver() const;
    void EndLevel(double frameTime);

    double offset_ = -100;
    double nowTime_ = -3;
    double resumeTime_ = 0;
    double pauseTime_ = 0;
    float leaveTime_ = 0;
    bool gameOver_ = false;
    bool songFailed_ = false;
};

}  // namespace InLevel

#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/Mixer.h"

namespace engine::audio {

// One playback started by an AudioPlayer. It keeps reporting the last times it saw after the mixer has
// removed the sound. Main thread.
class Playback {
public:
    Playback() = default;
    Playback(Mixer& mixer, VoiceId voice, double startTime);

    bool IsValid() const { return voice_.IsValid(); }
    // The sound ended, was stopped, or never started.
    bool IsRemoved();
    void Stop();
    void SetVolume(float volume);
    void SetPaused(bool paused);

    // Seconds; see VoiceStatus. The Ms forms truncate towards zero to whole milliseconds.
    double Time();
    double SyncedTime();
    std::int64_t TimeMs() { return ToMs(Time()); }
    std::int64_t SyncedTimeMs() { return ToMs(SyncedTime()); }
    VoiceId Voice() const { return voice_; }

private:
    static std::int64_t ToMs(double seconds);
    void Refresh();

    Mixer* mixer_ = nullptr;
    VoiceId voice_;
    VoiceStatus last_;
};

// A sound source with its settings: the cue it plays, start time, pre-delay, volume and loop. Each Start
// makes a new playback with the current settings; settings changed later reach playing sounds through
// UpdateAll. Destroying the player stops its sounds. Main thread, any phase.
class AudioPlayer {
public:
    explicit AudioPlayer(Mixer& mixer) : mixer_(mixer) {}
    ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    void SetBank(std::shared_ptr<const SoundBank> bank) { params_.bank = std::move(bank); }
    const std::shared_ptr<const SoundBank>& Bank() const { return params_.bank; }
    void SetStartTimeMs(std::int64_t milliseconds) { params_.startTime = milliseconds / 1000.0; }
    void SetPreDelayMs(std::int64_t milliseconds) { params_.preDelay = milliseconds / 1000.0; }
    void SetVolume(float volume) { params_.volume = volume; }
    void SetLoop(bool loop) { params_.loop = loop; }
    const VoiceParams& Params() const { return params_; }

    // An invalid playback when no bank is set or the mixer has no free voice.
    Playback Start();
    // Stops every playback this player started.
    void Stop();
    // Applies the current volume and loop to the playbacks still playing.
    void UpdateAll();

private:
    void ForgetEnded();

    Mixer& mixer_;
    VoiceParams params_;
    std::vector<VoiceId> voices_;
};

}  // namespace engine::audio

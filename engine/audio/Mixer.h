#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/audio/HeardPosition.h"
#include "engine/audio/MasterBus.h"
#include "engine/audio/SoundBank.h"
#include "engine/core/Clock.h"

namespace engine::audio {

struct VoiceId {
    static constexpr std::uint32_t kNone = UINT32_MAX;
    std::uint32_t slot = kNone;
    std::uint32_t generation = 0;
    bool IsValid() const { return slot != kNone; }
    bool operator==(const VoiceId&) const = default;
};

struct VoiceParams {
    std::shared_ptr<const SoundBank> bank;
    double startTime = 0;  // seconds into the sound at which playback begins
    double preDelay = 0;   // seconds of silence before it; zero or negative starts at once
    float volume = 1;      // 0..1
    bool loop = false;     // wraps to the sound's beginning at its end
};

struct VoiceStatus {
    bool known = false;   // false: never started, or its slot has since been given to another voice
    bool active = false;  // started and neither ended nor stopped
    bool paused = false;
    // Seconds: start time + frames handed to the device for this voice − pre-delay. Counts on past the end
    // of a looping sound.
    double playbackTime = 0;
    // Seconds of the sound the listener has heard, on the engine clock: the start time until output of the
    // voice is really heard, then following it; never runs backwards.
    double syncedTime = 0;
};

struct MixerParams {
    int sampleRate = 48000;
    int maxVoices = 128;
};

// Our own mixer: many voices of shared sound banks, a global low-pass filter and a clipping-safe sum.
// Every method but Render runs on the main thread (any phase of the frame); Render runs on the audio device's
// thread. The two meet only under a short lock around parameter exchange, never during mixing, and the audio
// thread neither allocates nor frees.
class Mixer {
public:
    explicit Mixer(const IClock& clock, MixerParams params = {});
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    int SampleRate() const { return sampleRate_; }

    // Starts a voice at the next block the device asks for. An invalid id when the bank is missing, has
    // another sampling rate, or every voice is busy (each is logged).
    VoiceId Play(const VoiceParams& params);
    void Stop(VoiceId voice);
    void StopAll();
    void SetVolume(VoiceId voice, float volume);
    void SetLoop(VoiceId voice, bool loop);
    void SetPaused(VoiceId voice, bool paused);

    VoiceStatus Status(VoiceId voice);
    bool IsActive(VoiceId voice) { return Status(voice).active; }
    double PlaybackTime(VoiceId voice) { return Status(voice).playbackTime; }
    double SyncedTime(VoiceId voice) { return Status(voice).syncedTime; }
    int ActiveVoiceCount() const;

    // The global low-pass control: 1 leaves the mix untouched, smaller values darken it.
    void SetLowPass(float coefficient);
    float LowPass() const;

    // Once a frame: lets go of the banks of voices that have ended, so the audio thread never frees memory.
    void Update();

    // Audio thread: mixes the next `frames` frames of interleaved stereo into `out`. `outputLatency` is how
    // long after this call the block's first frame is heard, as far as the device knows.
    void Render(float* out, int frames, double outputLatency);
    std::int64_t RenderedFrames() const;

private:
    enum class SlotState { Free, Starting, Playing, Ended };

    // What both threads see, under mutex_.
    struct Slot {
        SlotState state = SlotState::Free;
        std::uint32_t generation = 0;
        std::shared_ptr<const SoundBank> bank;
        std::int64_t startFrame = 0;
        std::int64_t preDelayFrames = 0;
        float volume = 1;
        bool loop = false;
        bool paused = false;
        bool stopRequested = false;
        // Published by the audio thread after each block.
        std::int64_t handedFrames = 0;
        std::int64_t playedFrames = 0;
        std::int64_t anchorFrame = -1;  // output frame at which played frame `anchorPlayed` was rendered
        std::int64_t anchorPlayed = 0;
        // Main thread only: keeps the synchronised time from running backwards.
        double lastSyncedTime = 0;
    };

    // The audio thread's own copy of a playing voice.
    struct AudioVoice {
        bool active = false;
        bool ended = false;
        const float* samples = nullptr;
        std::int64_t frameCount = 0;
        std::int64_t position = 0;
        std::int64_t preDelayLeft = 0;
        float volume = 1;
        float gain = 0;
        float rampTarget = 0;
        int rampLeft = 0;
        bool loop = false;
        bool paused = false;
        bool stopping = false;
        bool held = false;  // paused and silent: the next advance starts a new anchor
        std::int64_t handedFrames = 0;
        std::int64_t playedFrames = 0;
        std::int64_t anchorFrame = -1;
        std::int64_t anchorPlayed = 0;
    };

    Slot* Find(VoiceId voice);
    void SyncToAudio(Slot& slot, AudioVoice& voice);
    void MixVoice(AudioVoice& voice, float* out, int frames, std::int64_t blockStart);
    double SecondsOf(double frames) const { return frames / sampleRate_; }

    const IClock& clock_;
    const int sampleRate_;

    mutable std::mutex mutex_;
    std::vector<Slot> slots_;
    std::uint32_t nextSlot_ = 0;
    float lowPass_ = 1;
    HeardClock heard_;
    std::int64_t renderedFrames_ = 0;

    // Audio thread only.
    std::vector<AudioVoice> voices_;
    std::int64_t streamFrames_ = 0;
    HeardPositionEstimator estimator_;
    LowPassFilter lowPassFilter_;
};

}  // namespace engine::audio

/*
 * Mixes voices on the audio thread while the main thread controls them through slots. Play fills a
 * slot, the next Render copies it into the audio thread's own voice, mixes without the lock, then
 * publishes progress and endings back to the slot. Status combines that progress with the
 * heard-position clock to tell what the listener has reached. A slot goes from Starting to Playing
 * to Ended, and its bank has to stay referenced until Ended, because the audio thread reads the
 * samples through a raw pointer.
 */
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/Log.h"

namespace engine::audio {
namespace {

// About 5 ms at 48 kHz: volume changes, pauses and stops glide instead of clicking.
constexpr int kRampFrames = 256;

int ValidRate(int sampleRate) {
    if (sampleRate > 0)
        return sampleRate;
    Log::Error("mixer: invalid sampling rate " + std::to_string(sampleRate) + ", using 48000");
    return 48000;
}

// NaN and infinity become silence, since clamping would let NaN through into the mix.
float ValidVolume(float volume) {
    return std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
}

}  // namespace

// Members initialise in declaration order, so voices_ can take its size from slots_. Neither
// vector is resized later: index s means the same voice in both, and Render can use voices_
// outside the lock.
Mixer::Mixer(const IClock& clock, MixerParams params)
    : clock_(clock),
      sampleRate_(ValidRate(params.sampleRate)),
      slots_(static_cast<size_t>(std::max(params.maxVoices, 1))),
      voices_(slots_.size()),
      estimator_(sampleRate_) {
    heard_.sampleRate = sampleRate_;
}

VoiceId Mixer::Play(const VoiceParams& params) {
    if (!params.bank || params.bank->FrameCount() == 0) {
        Log::Warning("mixer: play without a sound");
        return {};
    }
    if (params.bank->SampleRate() != sampleRate_) {
        Log::Warning("mixer: sound bank at " + std::to_string(params.bank->SampleRate()) +
                     " Hz cannot play on a mixer at " + std::to_string(sampleRate_) + " Hz");
        return {};
    }
    std::lock_guard lock(mutex_);
    auto count = static_cast<std::uint32_t>(slots_.size());
    for (std::uint32_t k = 0; k < count; ++k) {
        // The search resumes after the slot used last, so an ended voice keeps its slot, and its
        // status, for as long as possible. The modulo also wraps a nextSlot_ equal to count.
        std::uint32_t index = (nextSlot_ + k) % count;
        Slot& slot = slots_[index];
        if (slot.state != SlotState::Free && slot.state != SlotState::Ended)
            continue;
        nextSlot_ = index + 1;

        std::int64_t frameCount = params.bank->FrameCount();
        double start = std::isfinite(params.startTime) ? std::max(params.startTime, 0.0) : 0.0;
        // The cap keeps the value within what a 64-bit integer can hold before rounding.
        auto startFrame = static_cast<std::int64_t>(std::llround(std::min(start * sampleRate_, 9e18)));
        // In a sound of 100 frames, a start at 250 becomes 50 when looping. Otherwise it becomes
        // 100, and the voice ends in its first mixed block without adding a sample.
        startFrame = params.loop ? startFrame % frameCount : std::min(startFrame, frameCount);
        double preDelay = std::isfinite(params.preDelay) ? std::clamp(params.preDelay, 0.0, 1e6) : 0.0;

        // The generation survives the reset below and grows by one, so ids of the slot's previous
        // voice no longer match in Find.
        std::uint32_t generation = slot.generation + 1;
        slot = Slot{};
        slot.state = SlotState::Starting;
        slot.generation = generation;
        slot.bank = params.bank;
        slot.startFrame = startFrame;
        slot.preDelayFrames = std::llround(preDelay * sampleRate_);
        slot.volume = ValidVolume(params.volume);
        slot.loop = params.loop;
        // Until output of the voice is heard, the synced time reports the start position.
        slot.lastSyncedTime = SecondsOf(static_cast<double>(startFrame));
        return {index, generation};
    }
    Log::Warning("mixer: all " + std::to_string(count) + " voices are busy");
    return {};
}

// The caller must hold mutex_, also while using the result. Ended voices are still found until
// their slot is reused.
Mixer::Slot* Mixer::Find(VoiceId voice) {
    if (!voice.IsValid() || voice.slot >= slots_.size())
        return nullptr;
    Slot& slot = slots_[voice.slot];
    if (slot.state == SlotState::Free || slot.generation != voice.generation)
        return nullptr;
    return &slot;
}

void Mixer::Stop(VoiceId voice) {
    std::lock_guard lock(mutex_);
    Slot* slot = Find(voice);
    if (!slot)
        return;
    // A playing voice fades out over the next blocks, but Status reports it inactive from here on.
    slot->stopRequested = true;
    // Not yet seen by the audio thread: it can end here and now.
    if (slot->state == SlotState::Starting)
        slot->state = SlotState::Ended;
}

void Mixer::StopAll() {
    std::lock_guard lock(mutex_);
    for (Slot& slot : slots_) {
        // Setting this on free or ended slots has no effect, as Play resets the whole slot.
        slot.stopRequested = true;
        if (slot.state == SlotState::Starting)
            slot.state = SlotState::Ended;
    }
}

void Mixer::SetVolume(VoiceId voice, float volume) {
    std::lock_guard lock(mutex_);
    if (Slot* slot = Find(voice))
        slot->volume = ValidVolume(volume);
}

void Mixer::SetLoop(VoiceId voice, bool loop) {
    std::lock_guard lock(mutex_);
    if (Slot* slot = Find(voice))
        slot->loop = loop;
}

void Mixer::SetPaused(VoiceId voice, bool paused) {
    std::lock_guard lock(mutex_);
    if (Slot* slot = Find(voice))
        slot->paused = paused;
}

VoiceStatus Mixer::Status(VoiceId voice) {
    std::lock_guard lock(mutex_);
    Slot* slot = Find(voice);
    if (!slot)
        return {};
    VoiceStatus status;
    status.known = true;
    status.active =
        (slot->state == SlotState::Starting || slot->state == SlotState::Playing) && !slot->stopRequested;
    status.paused = slot->paused;
    // With start 0, a pre-delay of 4800 frames and 7200 handed at 48000 Hz, this is 0.05 s; during
    // the pre-delay it lies before the start time.
    status.playbackTime =
        SecondsOf(static_cast<double>(slot->startFrame + slot->handedFrames - slot->preDelayFrames));

    double played = 0;
    // anchorFrame stays at -1 until the first frame after the pre-delay is mixed.
    if (heard_.started && slot->anchorFrame >= 0) {
        double heard = heard_.HeardFrames(clock_.Now());
        // Played frame 1000 rendered at output frame 5000 means that 1200 is heard when output
        // reaches 5200. The lower limit covers an anchor not heard yet, the upper one a voice that
        // paused or ended while the output went on.
        played = std::clamp(
            static_cast<double>(slot->anchorPlayed) + heard - static_cast<double>(slot->anchorFrame),
            static_cast<double>(slot->anchorPlayed), static_cast<double>(slot->playedFrames));
    }
    // The heard estimate can move back when a new bound shifts it, so the largest value reported
    // so far wins.
    slot->lastSyncedTime =
        std::max(slot->lastSyncedTime, SecondsOf(static_cast<double>(slot->startFrame) + played));
    status.syncedTime = slot->lastSyncedTime;
    return status;
}

int Mixer::ActiveVoiceCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(slots_.begin(), slots_.end(), [](const Slot& slot) {
        return (slot.state == SlotState::Starting || slot.state == SlotState::Playing) && !slot.stopRequested;
    }));
}

void Mixer::SetLowPass(float coefficient) {
    if (!std::isfinite(coefficient))
        return;
    std::lock_guard lock(mutex_);
    lowPass_ = std::clamp(coefficient, 0.0f, 1.0f);
}

float Mixer::LowPass() const {
    std::lock_guard lock(mutex_);
    return lowPass_;
}

void Mixer::Update() {
    std::lock_guard lock(mutex_);
    for (Slot& slot : slots_) {
        // Ended is set only when the audio thread has finished with the samples or never began on
        // them, so the bank can go here.
        if (slot.state == SlotState::Ended)
            slot.bank.reset();
    }
}

std::int64_t Mixer::RenderedFrames() const {
    std::lock_guard lock(mutex_);
    return renderedFrames_;
}

// Runs under mutex_ and copies the parameters, so that mixing needs no lock.
void Mixer::SyncToAudio(Slot& slot, AudioVoice& voice) {
    if (slot.state == SlotState::Starting) {
        if (slot.stopRequested) {
            slot.state = SlotState::Ended;
            return;
        }
        voice = AudioVoice{};
        voice.active = true;
        // A raw pointer, kept valid by the slot's bank reference; the audio thread takes no share
        // in ownership.
        voice.samples = slot.bank->Samples().data();
        voice.frameCount = slot.bank->FrameCount();
        voice.position = slot.startFrame;
        voice.preDelayLeft = slot.preDelayFrames;
        // Gain and target start equal, so the voice begins at full volume without a fade, or
        // silent if paused.
        voice.gain = voice.rampTarget = slot.paused ? 0.0f : slot.volume;
        slot.state = SlotState::Playing;
    }
    if (slot.state != SlotState::Playing)
        return;
    voice.volume = slot.volume;
    voice.loop = slot.loop;
    voice.paused = slot.paused;
    voice.stopping = slot.stopRequested;
}

void Mixer::MixVoice(AudioVoice& voice, float* out, int frames, std::int64_t blockStart) {
    bool silencing = voice.paused || voice.stopping;
    float target = silencing ? 0.0f : voice.volume;
    // A change restarts the ramp from the present gain, even in the middle of an earlier ramp.
    if (target != voice.rampTarget) {
        voice.rampTarget = target;
        voice.rampLeft = kRampFrames;
    }
    int i = 0;
    if (voice.preDelayLeft > 0) {
        // Nothing is audible yet, so a new volume, a pause or a stop takes effect at once.
        voice.gain = voice.rampTarget;
        voice.rampLeft = 0;
        if (voice.stopping) {
            voice.ended = true;
            return;
        }
        if (voice.paused)
            return;
        // With 100 frames of delay left in a block of 480, mixing starts at frame 100 of the same
        // block.
        auto n = static_cast<int>(std::min<std::int64_t>(voice.preDelayLeft, frames));
        voice.preDelayLeft -= n;
        voice.handedFrames += n;
        i = n;
    }
    // Each pass mixes the longest run that crosses neither the end of the block, the sound nor the
    // ramp.
    while (i < frames) {
        // The fade to silence is complete. A paused voice keeps its position and resumes from
        // there.
        if (silencing && voice.rampLeft == 0) {
            if (voice.stopping) {
                voice.ended = true;
            } else {
                voice.held = true;
            }
            return;
        }
        // Output and sound positions advance together only while the voice plays, so the first
        // frame after a pause needs a new anchor.
        if (voice.anchorFrame < 0 || voice.held) {
            voice.anchorFrame = blockStart + i;
            voice.anchorPlayed = voice.playedFrames;
            voice.held = false;
        }
        std::int64_t n = std::min<std::int64_t>(frames - i, voice.frameCount - voice.position);
        if (voice.rampLeft > 0)
            n = std::min<std::int64_t>(n, voice.rampLeft);
        const float* source = voice.samples + 2 * voice.position;
        float* target = out + 2 * i;
        if (voice.rampLeft > 0) {
            for (std::int64_t k = 0; k < n; ++k) {
                // Dividing by the frames left makes the ramp linear and ends it on the target:
                // from 0 to 1 in four frames gives 0.25, 0.5, 0.75, 1.
                voice.gain += (voice.rampTarget - voice.gain) / static_cast<float>(voice.rampLeft);
                --voice.rampLeft;
                target[2 * k] += source[2 * k] * voice.gain;
                target[2 * k + 1] += source[2 * k + 1] * voice.gain;
            }
        } else {
            float gain = voice.gain;
            for (std::int64_t k = 0; k < 2 * n; ++k)
                target[k] += source[k] * gain;
        }
        voice.position += n;
        voice.playedFrames += n;
        voice.handedFrames += n;
        i += static_cast<int>(n);
        if (voice.position >= voice.frameCount) {
            if (!voice.loop) {
                voice.ended = true;
                return;
            }
            // Only the position wraps; playedFrames counts on, so reported times pass the length
            // of the sound.
            voice.position = 0;
        }
    }
}

void Mixer::Render(float* out, int frames, double outputLatency) {
    if (frames <= 0)
        return;
    // Taken before mixing, so that the time spent on it doesn't shift the estimate.
    double now = clock_.Now();
    std::int64_t blockStart = streamFrames_;
    float lowPass = 1;
    {
        std::lock_guard lock(mutex_);
        lowPass = lowPass_;
        for (size_t s = 0; s < slots_.size(); ++s)
            SyncToAudio(slots_[s], voices_[s]);
    }

    std::memset(out, 0, sizeof(float) * 2 * static_cast<size_t>(frames));
    for (AudioVoice& voice : voices_) {
        if (voice.active && !voice.ended)
            MixVoice(voice, out, frames, blockStart);
    }
    // Clipping comes last, so it bounds what the device receives and the filter's state stays free
    // of its distortion.
    lowPassFilter_.Process(out, frames, lowPass);
    SoftClip(out, 2 * static_cast<size_t>(frames));
    streamFrames_ += frames;
    estimator_.Observe(now, blockStart, frames, std::max(outputLatency, 0.0));

    std::lock_guard lock(mutex_);
    heard_ = estimator_.Clock();
    renderedFrames_ = streamFrames_;
    for (size_t s = 0; s < slots_.size(); ++s) {
        AudioVoice& voice = voices_[s];
        Slot& slot = slots_[s];
        // A slot filled since the first lock is still Starting; the voice at its index holds old
        // counts that must not reach it.
        if (!voice.active || slot.state != SlotState::Playing)
            continue;
        slot.handedFrames = voice.handedFrames;
        slot.playedFrames = voice.playedFrames;
        slot.anchorFrame = voice.anchorFrame;
        slot.anchorPlayed = voice.anchorPlayed;
        if (voice.ended) {
            slot.state = SlotState::Ended;
            voice.active = false;
        }
    }
}

}  // namespace engine::audio

/*
 * Starts voices on a Mixer and follows them by id. A Playback reads the voice's status anew for
 * each query and keeps the last known one, while an AudioPlayer remembers the ids it started so
 * that it can stop or update them together. Both refer to the mixer without owning it, so it must
 * outlive them.
 */
#include "engine/audio/AudioPlayer.h"

#include <algorithm>
#include <cmath>

namespace engine::audio {

Playback::Playback(Mixer& mixer, VoiceId voice, double startTime) : mixer_(&mixer), voice_(voice) {
    last_.playbackTime = last_.syncedTime = startTime;
}

void Playback::Refresh() {
    if (!mixer_)
        return;
    VoiceStatus status = mixer_->Status(voice_);
    if (status.known) {
        last_ = status;
    } else {
        // The mixer has dropped the voice. Only the active flag changes, so the last times seen
        // stay readable.
        last_.active = false;
    }
}

bool Playback::IsRemoved() {
    Refresh();
    return !last_.active;
}

void Playback::Stop() {
    if (mixer_)
        mixer_->Stop(voice_);
}

void Playback::SetVolume(float volume) {
    if (mixer_)
        mixer_->SetVolume(voice_, volume);
}

void Playback::SetPaused(bool paused) {
    if (mixer_)
        mixer_->SetPaused(voice_, paused);
}

double Playback::Time() {
    Refresh();
    return last_.playbackTime;
}

double Playback::SyncedTime() {
    Refresh();
    return last_.syncedTime;
}

std::int64_t Playback::ToMs(double seconds) {
    return static_cast<std::int64_t>(seconds * 1000.0);
}

AudioPlayer::~AudioPlayer() {
    Stop();
}

Playback AudioPlayer::Start() {
    ForgetEnded();
    VoiceId voice = mixer_.Play(params_);
    // The empty playback has no mixer, so its controls do nothing.
    if (!voice.IsValid())
        return {};
    voices_.push_back(voice);
    return Playback(mixer_, voice, mixer_.Status(voice).syncedTime);
}

void AudioPlayer::Stop() {
    for (VoiceId voice : voices_)
        mixer_.Stop(voice);
    voices_.clear();
}

void AudioPlayer::UpdateAll() {
    // Ended voices are dropped first, so settings go only to active ones.
    ForgetEnded();
    for (VoiceId voice : voices_) {
        mixer_.SetVolume(voice, params_.volume);
        mixer_.SetLoop(voice, params_.loop);
    }
}

void AudioPlayer::ForgetEnded() {
    std::erase_if(voices_, [this](VoiceId voice) { return !mixer_.IsActive(voice); });
}

}  // namespace engine::audio

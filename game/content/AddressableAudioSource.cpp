/*
 * Plays one sound bank, named by an asset key, through the mixer and keeps a playback clock in
 * time_. SetClipRoutine fetches the asset, has it decoded, gives the bank to the player and then
 * sets loadOver_, which the play routines wait for. A new play replaces the one before it. Update
 * derives time_ from the mixer's readings or, for a scheduled play with the synced timer, from a
 * counted clock that is gradually blended with them. Pause and Stop end playback, after a fade if
 * one is set; Stop also lets go of the clip.
 */
#include "game/content/AddressableAudioSource.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "engine/audio/Mixer.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/frame/GameManager.h"

namespace {

using SoundBankRef = std::shared_ptr<AssetStore::AssetRef<engine::content::SoundBankData>>;

// Marks a play that was not scheduled: its clock is the plain playback time.
constexpr double kUnscheduledPlay = -5000;
// A threshold instead of an equality test on doubles: -5000 falls below it, while a scheduled
// clock such as -2.06 stays well above.
constexpr double kUnscheduledBelow = -4999.9;
// The clock sentinels: below kUnsetBelow reads as unset.
constexpr double kUnset = -100;
constexpr double kUnsetBelow = -99;
// The lead of a scheduled play's clock over the sound's start, and the longest pre-delay asked of the
// mixer at once.
constexpr double kScheduleLead = 0.06;
constexpr double kMaxPreDelay = 9.99;

double FrameTime() {
    return engine::Time::DeltaTime();
}

}  // namespace

// Without a mixer audioSource_ stays null. The setters test for that, and SetClipRoutine then
// never sets loadOver_, so the play routines do not get as far as audioSource_->Start().
void AddressableAudioSource::Awake() {
    auto* mixer = engine::App::Current().Services().Get<engine::audio::Mixer>();
    if (!mixer) {
        engine::Log::Error("AddressableAudioSource `" + GetGameObject().Name() +
                           "`: no audio mixer is installed; it stays silent");
        return;
    }
    audioSource_ = std::make_unique<engine::audio::AudioPlayer>(*mixer);
    sampleRate_ = mixer->SampleRate();
    audioSource_->SetLoop(clipLoop);
    audioSource_->SetVolume(volume_);
}

void AddressableAudioSource::Start() {
    if (clipKey.empty())
        return;
    // Nothing is held yet, so the first step must not release the key it is about to load.
    std::string key = std::move(clipKey);
    clipKey.clear();
    setClipTask_ = StartTask(SetClipRoutine(key));
    clipKey = std::move(key);
    // Must follow the load's start, whose first step stops playTask_, and the restored clipKey,
    // without which Play does nothing.
    if (playOnAwake)
        Play();
}

// The player goes before the bank it reads from; DropClip copes with the null player and gives the
// asset back.
void AddressableAudioSource::OnDestroy() {
    audioSource_.reset();
    DropClip();
}

// Setting the current key again does nothing, and an empty key only pauses. For a new key, clipKey
// is assigned after the task has started, because the routine's first step uses the old key to
// decide whether a clip must be dropped, and DropClip clears clipKey.
void AddressableAudioSource::SetClip(const std::string& value) {
    if (value == clipKey)
        return;
    StopTask(setClipTask_);
    setClipTask_ = {};
    if (value.empty()) {
        Pause();
        return;
    }
    setClipTask_ = StartTask(SetClipRoutine(value));
    clipKey = value;
}

void AddressableAudioSource::SetStartTime(double seconds) {
    startTime_ = seconds;
    if (audioSource_)
        audioSource_->SetStartTimeMs(static_cast<std::int64_t>(seconds * 1000));
}

// volume_ records the wanted level even without a player; fades read it as their full level.
void AddressableAudioSource::SetVolume(float volume) {
    volume_ = volume;
    if (!audioSource_)
        return;
    audioSource_->SetVolume(volume);
    if (loadOver_)
        UpdateAll();
}

void AddressableAudioSource::SetLoop(bool loop) {
    clipLoop = loop;
    if (audioSource_)
        audioSource_->SetLoop(loop);
}

void AddressableAudioSource::UpdateAll() {
    if (audioSource_)
        audioSource_->UpdateAll();
}

// Changes only what is heard and leaves volume_ alone, so a fade to 0 does not lose the level that
// the next play returns to.
void AddressableAudioSource::SetOutputVolume(float volume) {
    if (!audioSource_)
        return;
    audioSource_->SetVolume(volume);
    audioSource_->UpdateAll();
}

void AddressableAudioSource::Play() {
    if (!clipKey.empty())
        StartPlayTask(PlayRoutine());
}

void AddressableAudioSource::PlayScheduled(float playOffset, bool timeBeforePlay) {
    StartPlayTask(PlayScheduledRoutine(playOffset, timeBeforePlay));
}

// Stopping the previous task first keeps at most one play pending, so an older scheduled start
// cannot fire after a newer one.
void AddressableAudioSource::StartPlayTask(engine::Task routine) {
    StopTask(playTask_);
    playTask_ = StartTask(std::move(routine));
}

void AddressableAudioSource::Pause() {
    if (fadeOutTime != 0) {
        StartTask(FadeOutRoutine(false));
        return;
    }
    EndPlayback();
}

// Stops the play task first, so a play still waiting for its load or delay does not begin later.
// With a fade, FadeOutRoutine takes over both the release and the destruction.
void AddressableAudioSource::Stop() {
    StopTask(playTask_);
    if (fadeOutTime != 0) {
        StartTask(FadeOutRoutine(true));
        return;
    }
    EndPlayback();
    if (clipKey.empty())
        return;
    DropClip();
    if (killOnOver)
        DestroyObject();
}

// The flag and the counted time are reset even when no clip is held, which takes the clock out of
// its playing state.
void AddressableAudioSource::EndPlayback() {
    internalPlayFlag_ = false;
    internalTime_ = 0;
    if (clipKey.empty())
        return;
    StopPlayer();
    isPlaying_ = false;
}

void AddressableAudioSource::StopPlayer() {
    if (audioSource_)
        audioSource_->Stop();
}

void AddressableAudioSource::DropClip() {
    // Without its bank the player is not loaded any more; a later play waits for the next clip.
    loadOver_ = false;
    // The player lets go of the bank before the registration and the file reference are dropped.
    if (audioSource_)
        audioSource_->SetBank(nullptr);
    registration_.reset();
    clipFile_.reset();
    clipKey.clear();
    // The member is already null when Release runs, so the reference is given back once, and a
    // load still waiting sees that assetRef_ is no longer its handle.
    if (auto held = std::exchange(assetRef_, nullptr))
        held->Release();
}

void AddressableAudioSource::DestroyObject() {
    engine::GameObject::Destroy(&GetGameObject());
}

void AddressableAudioSource::VolumeTo(float targetVolume, float transformTime) {
    // A task handle belongs to the component that started it, so the old glide is stopped on the
    // remembered host, which may differ from the one chosen below.
    if (volumeRampHost_)
        volumeRampHost_->StopTask(lastVolumeToHandle_);
    // Without a game manager (a scene run on its own) the player hosts the glide itself.
    engine::Component* host = GameManager::Instance.Get();
    if (!host)
        host = this;
    volumeRampHost_ = host;
    lastVolumeToHandle_ = host->StartTask(VolumeRampRoutine(this, targetVolume, transformTime));
}

// Moves volume_ itself, so a glide that replaces this one starts from the level reached. From 1 to
// 0 over 2 seconds with 0.5-second frames it sets 1, 0.75, 0.5, 0.25 and then the exact target. A
// duration of 0 or less skips the loop and sets the target at once.
engine::Task AddressableAudioSource::VolumeRampRoutine(engine::Ref<AddressableAudioSource> player,
                                                       float targetVolume, float duration) {
    // Hosted elsewhere, so the player may be destroyed between any two steps: look before each one.
    if (!player)
        co_return;
    const float from = player->volume_;
    double t = 0;
    while (t < duration) {
        float progress = std::clamp(static_cast<float>(t / duration), 0.0f, 1.0f);
        player->SetVolume(from + progress * (targetVolume - from));
        co_await engine::NextFrame{};
        if (!player)
            co_return;
        t += FrameTime();
    }
    player->SetVolume(targetVolume);
}

engine::Task AddressableAudioSource::SetClipRoutine(std::string key) {
    // Cleared before anything else, so that a play requested during the load waits for the new
    // bank; a play of the old clip is stopped just below.
    loadOver_ = false;
    bankFailed_ = false;
    StopTask(playTask_);
    if (!clipKey.empty())
        DropClip();
    if (key.empty())
        co_return;

    SoundBankRef handle;
    try {
        handle = AssetStore::Get<engine::content::SoundBankData>(key);
    } catch (const InvalidAssetTypeError& error) {
        engine::Log::Error(error.what());
        bankFailed_ = true;
        co_return;
    }
    // Stored before the wait, so that DropClip can release the handle while it is still loading
    // and the comparison below can notice it.
    assetRef_ = handle;
    co_await handle->WaitForPrepare();
    // A stop while loading gives the handle back; this load is then no longer wanted.
    if (!handle->Obj() || assetRef_ != handle)
        co_return;
    if (!audioSource_) {
        bankFailed_ = true;
        co_return;
    }

    auto registration = RegisteredSoundBank::Register(handle->Obj(), sampleRate_);
    registration_ = registration;
    if (!registration->IsLoaded()) {
        engine::WaitUntil decoded([registration] { return registration->IsLoaded(); });
        co_await decoded;
    }
    // The local copy keeps the registration alive during decoding; a differing member means the
    // clip was dropped meanwhile, so this bank must not reach the player.
    if (registration_ != registration)
        co_return;
    if (registration->IsFailed()) {
        bankFailed_ = true;
        co_return;
    }

    // The bank has to be in place before loadOver_ turns true, because waiting plays start the
    // player as soon as they see it.
    audioSource_->SetBank(registration->Bank());
    clipFile_ = registration->Bank();
    setClipTask_ = {};
    loadOver_ = true;
    if (needClipLength) {
        co_await GetClipLengthAsync();
    } else {
        // -1 marks a length that was not asked for.
        clipLength_ = -1;
    }
}

// Also ends when the player is destroyed, so callers that can outlive it must check their own
// reference afterwards. A failed load leaves loadOver_ false, and the wait goes on.
engine::Task AddressableAudioSource::WaitForLoad() {
    if (loadOver_)
        co_return;
    engine::Ref<AddressableAudioSource> self(this);
    engine::WaitUntil loaded([self] { return !self || self->loadOver_; });
    co_await loaded;
}

engine::Task AddressableAudioSource::GetClipLengthAsync() {
    engine::Ref<AddressableAudioSource> self(this);
    co_await WaitForLoad();
    if (!self || !clipFile_)
        co_return;
    const engine::audio::SoundBank& bank = *clipFile_;
    int rate = bank.SourceSampleRate();
    clipLength_ = rate > 0 ? static_cast<float>(bank.SourceFrameCount() / rate) : 0.0f;
}

void AddressableAudioSource::ResetClockSentinels() {
    startSyncedTime_ = startFlagSyncedTime_ = finalTime_ = kUnset;
}

engine::Task AddressableAudioSource::FadeInOrApplyVolume() {
    if (fadeInTime != 0) {
        co_await FadeInRoutine();
    } else {
        // Brings the output back to volume_, which an earlier fade-out may have left at 0.
        SetVolume(volume_);
    }
}

// The flags and the clock change only after the load, so the plain clock does not follow this play
// while its bank is still loading.
engine::Task AddressableAudioSource::PlayRoutine() {
    co_await WaitForLoad();
    audioPlayBack_ = audioSource_->Start();
    isPlaying_ = true;
    internalPlayFlag_ = true;
    internalTime_ = kUnscheduledPlay;
    ResetClockSentinels();
    co_await FadeInOrApplyVolume();
}

engine::Task AddressableAudioSource::PlayScheduledRoutine(float playOffset, bool timeBeforePlay) {
    timeBeforePlay_ = timeBeforePlay;
    // With a start time of 0 and an offset of 2 the clock begins at -2.06 and counts up during the
    // wait. Without timeBeforePlay it holds at the start time until isPlaying_ is set.
    internalTime_ = startTime_ - (timeBeforePlay ? playOffset + kScheduleLead : 0.0);
    internalPlayFlag_ = true;
    ResetClockSentinels();
    // Taken before the load, so loading time comes off the pre-delay: an offset of 2 with a load
    // of 0.5 seconds leaves 1500 ms.
    const double t0 = engine::Time::TimeSinceLevelLoad();

    co_await WaitForLoad();
    // Waits out the part beyond the limit here: with an offset of 12, 2.01 seconds pass first and
    // about 9990 ms are left for the mixer.
    if (playOffset > kMaxPreDelay)
        co_await engine::WaitSeconds(playOffset - kMaxPreDelay);

    // A load that took longer than the offset would ask for a negative pre-delay: start at once then.
    double preDelayMs = (playOffset + t0 - engine::Time::TimeSinceLevelLoad()) * 1000;
    audioSource_->SetPreDelayMs(std::max<std::int64_t>(static_cast<std::int64_t>(preDelayMs), 0));
    audioPlayBack_ = audioSource_->Start();

    co_await engine::WaitSeconds(playOffset + kScheduleLead);
    isPlaying_ = true;
    co_await FadeInOrApplyVolume();
}

// Scales the output from 0 up to volume_ and then sets the exact target, since the last frame
// seldom lands on the fade's end.
engine::Task AddressableAudioSource::FadeInRoutine() {
    const float target = volume_;
    double t = 0;
    while (t < fadeInTime) {
        SetOutputVolume(static_cast<float>(t / fadeInTime) * target);
        co_await engine::NextFrame{};
        t += FrameTime();
    }
    SetOutputVolume(target);
}

// Lowers only the output, and stops the player once it is silent. With a fade of 1 second and
// 0.25-second frames the factors are 1, 0.75, 0.5 and 0.25, then 0.
engine::Task AddressableAudioSource::FadeOutRoutine(bool release) {
    const float from = volume_;
    double t = 0;
    while (t < fadeOutTime) {
        SetOutputVolume((1 - static_cast<float>(t / fadeOutTime)) * from);
        co_await engine::NextFrame{};
        t += FrameTime();
    }
    SetOutputVolume(0);
    EndPlayback();
    // With killOnOver the clip is not dropped here, because OnDestroy does it when the object
    // goes.
    if (!clipKey.empty() && release && !killOnOver)
        DropClip();
    if (killOnOver) {
        if (killTime > 0)
            co_await engine::WaitSeconds(killTime);
        DestroyObject();
    }
}

void AddressableAudioSource::Update() {
    if (useSyncedTimer) {
        UpdateSyncedClock(FrameTime());
    } else {
        UpdatePlainClock();
    }
}

void AddressableAudioSource::UpdateSyncedClock(double frameTime) {
    // An unscheduled play shows the plain playback time; with no play in progress the clock rests
    // at the start time.
    if (!(internalTime_ > kUnscheduledBelow && internalPlayFlag_)) {
        time_ = internalTime_ < kUnscheduledBelow ? static_cast<double>(audioPlayBack_.TimeMs()) / 1000
                                                  : startTime_;
        return;
    }
    // The mixer reports whole milliseconds; the clock reads them in single precision.
    const double r = static_cast<float>(audioPlayBack_.SyncedTimeMs()) / 1000.0f;
    if (timeBeforePlay_)
        internalTime_ += frameTime;
    if (isPlaying_) {
        // The first reading is kept as a baseline, and the first one that differs from it shows
        // that the sound has begun to move. Turning timeBeforePlay_ on lets the counted clock run
        // from here even if it was held until now.
        if (startSyncedTime_ < kUnsetBelow) {
            startSyncedTime_ = r;
            timeBeforePlay_ = true;
            internalTime_ += frameTime;
        } else if (startFlagSyncedTime_ < kUnsetBelow && std::fabs(startSyncedTime_ - r) > 1e-6) {
            startFlagSyncedTime_ = r;
        }
        if (audioPlayBack_.IsRemoved()) {
            StopTask(playTask_);
            isPlaying_ = false;
        }
        // Readings are trusted only after they have moved half a frame past that first change;
        // until then time_ follows the counted clock.
        if (startSyncedTime_ >= kUnsetBelow && startFlagSyncedTime_ >= kUnsetBelow &&
            std::fabs(r - startFlagSyncedTime_) >= 0.5 * frameTime) {
            if (finalTime_ < kUnsetBelow) {
                // One frame is taken off because the blend below adds it again, so the switch from
                // the counted clock starts without a jump.
                finalTime_ = internalTime_ - frameTime;
                averageTargetTime_ = r;
            }
            // Smooths in two stages: the reading weighs a third in the average, and the average a
            // fifth in the clock. With both at 1.00, a frame of 0.02 and a reading of 1.05, the
            // average becomes 1.03 and the clock 1.022.
            averageTargetTime_ = (averageTargetTime_ + frameTime + 0.5 * r) / 1.5;
            finalTime_ = (finalTime_ + frameTime + 0.25 * averageTargetTime_) / 1.25;
            // Output heard later than the lead-in allows leaves the reading behind the counted clock;
            // the clock then holds until the average catches up instead of running backwards.
            time_ = std::max(finalTime_, time_);
            return;
        }
    }
    time_ = internalTime_;
}

// Follows the mixer directly. When the sound has ended, internalPlayFlag_ is cleared as well, so
// the next update puts the clock back to 0.
void AddressableAudioSource::UpdatePlainClock() {
    if (!internalPlayFlag_) {
        time_ = 0;
        return;
    }
    time_ = static_cast<double>(audioPlayBack_.TimeMs()) / 1000;
    if (isPlaying_ && audioPlayBack_.IsRemoved()) {
        StopTask(playTask_);
        isPlaying_ = false;
        internalPlayFlag_ = false;
    }
}

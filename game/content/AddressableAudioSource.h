#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioPlayer.h"
#include "engine/content/ContentAssets.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Task.h"
#include "game/content/AssetStore.h"
#include "game/content/RegisteredSoundBank.h"

// The game's one audio player: songs, previews, hit sounds and interface sounds. It loads a sound bank
// by content key through the asset store, plays it on the app's mixer (found among the app's services
// when the component is created), and keeps `Time`, the playback position in seconds. For a level's
// song that is the song clock: with `useSyncedTimer` it follows the position the listener hears,
// smoothed so that it neither jumps nor drifts, and it runs on through a scheduled lead-in before the
// sound starts.
//
// Main thread; its tasks run on itself, but volume ramps run on the game manager so that they outlive
// the player's own tasks (and end by themselves once the player is gone).
class AddressableAudioSource : public engine::Component {
public:
    enum class Status { Playing = 0, Paused = 1 };

    // The sound bank's content key; "" = none. Builders set it before the component starts (it is
    // loaded then); afterwards use SetClip.
    std::string clipKey;

    // Scene settings.
    bool clipLoop = false;  // read when the component is created; later through SetLoop
    bool needClipLength = false;
    bool playOnAwake = false;
    float fadeInTime = 0;   // seconds; 0 = none
    float fadeOutTime = 0;  // seconds, on pause and stop; 0 = none
    bool useSyncedTimer = false;
    // Our mixer has one output path; kept so that scene settings carry over.
    bool androidUseLowLatencyVoicePool = false;
    bool killOnOver = false;  // destroy the object once playback is stopped
    float killTime = 0;       // seconds before that destruction after a fade-out

    const std::string& Clip() const { return clipKey; }
    // The same key does nothing. Otherwise stops a load in progress; "" pauses and keeps the bank and
    // the key, any other key loads that bank in place of the held one.
    void SetClip(const std::string& value);

    double StartTime() const { return startTime_; }
    // Song position (seconds) from which the next playback starts, passed on in whole milliseconds.
    void SetStartTime(double seconds);
    float Volume() const { return volume_; }
    // Also applies to sounds already playing once the bank is loaded.
    void SetVolume(float volume);
    bool Loop() const { return clipLoop; }
    void SetLoop(bool loop);

    bool IsPlaying() const { return isPlaying_; }
    void SetIsPlaying(bool playing) { isPlaying_ = playing; }
    // Whole seconds of the bank's first cue once measured (needClipLength); -1 = not computed.
    float ClipLength() const { return clipLength_; }
    void SetClipLength(float seconds) { clipLength_ = seconds; }
    Status CurrentStatus() const { return isPlaying_ ? Status::Playing : Status::Paused; }
    // The held handle's progress and flags; IsFailed also covers a bank that did not decode.
    float LoadProgress() const { return assetRef_ ? assetRef_->LoadProgress() : 0.0f; }
    bool IsDone() const { return assetRef_ && assetRef_->IsDone(); }
    bool IsFailed() const { return (assetRef_ && assetRef_->IsFailed()) || bankFailed_; }
    // The bank is loaded and set as the cue.
    bool LoadOver() const { return loadOver_; }
    const std::shared_ptr<const engine::audio::SoundBank>& ClipFile() const { return clipFile_; }

    // The playback position in seconds: the song clock.
    double Time() const { return time_; }
    // The clock's own state, as the level and the tests read it.
    bool InternalPlayFlag() const { return internalPlayFlag_; }
    double InternalTime() const { return internalTime_; }

    // Plays the bank at once (once it is loaded) when a key is set.
    void Play();
    // The sound starts `playOffset` seconds after this call, at the start time. With `timeBeforePlay`
    // the clock counts frame time up to it from startTime - playOffset - 0.06 s.
    void PlayScheduled(float playOffset, bool timeBeforePlay);
    // Stops the sound (after the fade-out, when set) and keeps the bank.
    void Pause();
    // Stops the sound (after the fade-out, when set) and gives the bank back.
    void Stop();
    // Glides Volume to the target over `transformTime` seconds, replacing a running glide.
    void VolumeTo(float targetVolume, float transformTime);
    // Applies the player's volume and loop to sounds already playing.
    void UpdateAll();
    // Measures ClipLength once the bank is loaded; run it on this player.
    engine::Task GetClipLengthAsync();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Task SetClipRoutine(std::string key);
    // Ends once the bank is loaded (or the player is gone).
    engine::Task WaitForLoad();
    engine::Task PlayRoutine();
    engine::Task PlayScheduledRoutine(float playOffset, bool timeBeforePlay);
    engine::Task FadeInRoutine();
    engine::Task FadeInOrApplyVolume();
    engine::Task FadeOutRoutine(bool release);
    static engine::Task VolumeRampRoutine(engine::Ref<AddressableAudioSource> player, float targetVolume,
                                          float duration);

    // One play request at a time: a new one replaces a request still waiting or fading in.
    void StartPlayTask(engine::Task routine);
    void ResetClockSentinels();
    void SetOutputVolume(float volume);
    void StopPlayer();
    // Stops the sound and clears the clock flags: the common end of a pause, a stop and a fade-out.
    void EndPlayback();
    // Releases the bank and gives back the held handle.
    void DropClip();
    void DestroyObject();
    void UpdateSyncedClock(double frameTime);
    void UpdatePlainClock();

    std::unique_ptr<engine::audio::AudioPlayer> audioSource_;
    engine::audio::Playback audioPlayBack_;
    std::shared_ptr<RegisteredSoundBank> registration_;
    std::shared_ptr<const engine::audio::SoundBank> clipFile_;
    std::shared_ptr<AssetStore::AssetRef<engine::content::SoundBankData>> assetRef_;
    bool bankFailed_ = false;
    int sampleRate_ = 48000;

    double startTime_ = 0;
    bool loadOver_ = false;
    float volume_ = 1;
    double time_ = 0;
    bool isPlaying_ = false;
    float clipLength_ = -1;

    bool internalPlayFlag_ = false;
    double internalTime_ = 0;
    double startSyncedTime_ = -100;
    double startFlagSyncedTime_ = -100;
    double finalTime_ = -100;
    double averageTargetTime_ = 0;
    bool timeBeforePlay_ = false;

    engine::TaskHandle setClipTask_;
    engine::TaskHandle playTask_;
    engine::Ref<engine::Component> volumeRampHost_;
    engine::TaskHandle lastVolumeToHandle_;
};

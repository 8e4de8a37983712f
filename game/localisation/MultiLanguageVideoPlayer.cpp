/*
 * Takes one video from language choice to playback in a task that Start launches. Prepare chooses
 * a key, loads the clip, waits for the linked videos and then sets canPlay_, the flag that
 * PlayOnce requires and that other players' waits poll. The asset reference is held until a failed
 * load or OnDestroy releases it.
 */
#include "game/localisation/MultiLanguageVideoPlayer.h"

#include <algorithm>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/localisation/LanguageChoice.h"

void MultiLanguageVideoPlayer::Start() {
    StartTask(Prepare());
}

engine::Task MultiLanguageVideoPlayer::Prepare() {
    const double begin = engine::Time::RealtimeSinceStartup();
    videoPlayer_ = GetGameObject().GetComponent<engine::video::VideoPlayer>();

    const auto chosen = ChooseLanguageFile(
        videoFiles, [](const VideoFile& f) { return f.language; },
        [](const VideoFile& f) { return f.isRollbackVideo; },
        [](const VideoFile& f) { return f.isRollbackVideoCondition; });
    const std::string key = chosen ? chosen->addressableKey : std::string();
    if (key.empty()) {
        engine::Log::Error("No video file found for " +
                           std::string(engine::SystemLanguageName(MultiLanguageService::Language)));
        co_return;
    }

    try {
        AssetStore::ReleaseAndGetNew<engine::content::VideoClip>(assetRef_, key, assetRef_);
    } catch (const InvalidAssetTypeError& error) {
        engine::Log::Warning(error.what());
    }
    // This copy keeps the reference object alive across the wait, even if OnDestroy resets
    // assetRef_ meanwhile.
    VideoRef handle = assetRef_;
    if (handle && !handle->Obj()) {
        auto prepared = handle->WaitForPrepare();
        co_await prepared;
    }
    if (!handle || !handle->Obj()) {
        if (assetRef_) {
            assetRef_->Release();
            assetRef_.reset();
        }
        engine::Log::Error("Failed to load video file " + key);
        co_return;
    }
    if (auto* player = videoPlayer_.Get())
        player->SetClip(handle->Obj());

    while (std::any_of(concurrencyVideos.begin(), concurrencyVideos.end(),
                       [](const auto& video) { return video && !video->canPlay_; }))
        co_await engine::NextFrame{};

    canPlay_ = true;
    if (!autoPlay)
        co_return;
    // Preparation counts toward the delay: with autoPlayDelay 3 and 2 seconds spent so far, 1
    // second is left; after 4 seconds playback starts at once.
    const double remaining = autoPlayDelay - (engine::Time::RealtimeSinceStartup() - begin);
    if (remaining > 0)
        co_await engine::WaitSecondsRealtime{remaining};
    Play();
}

void MultiLanguageVideoPlayer::Play() {
    std::set<const MultiLanguageVideoPlayer*> reached;
    PlayOnce(reached);
}

void MultiLanguageVideoPlayer::PlayOnce(std::set<const MultiLanguageVideoPlayer*>& reached) {
    // A player reached by two paths starts and fires its event once. One that cannot play yet also
    // passes nothing on to its own linked videos.
    if (!reached.insert(this).second || !canPlay_)
        return;
    if (auto* player = videoPlayer_.Get())
        player->Play();
    for (const auto& video : concurrencyVideos) {
        if (auto* other = video.Get())
            other->PlayOnce(reached);
    }
    // Comes after the loop, so the events of linked players started from here fire first.
    if (enableOnPlayEvent)
        onPlay.Invoke();
}

void MultiLanguageVideoPlayer::OnDestroy() {
    if (assetRef_) {
        assetRef_->Release();
        assetRef_.reset();
    }
}

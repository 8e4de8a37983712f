#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/content/ContentAssets.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Task.h"
#include "engine/device/SystemLanguage.h"
#include "engine/video/VideoPlayer.h"
#include "game/content/AssetStore.h"
#include "game/ui/ConditionalComponent.h"

// Loads the video of the game's language (else a rollback video) by content key into the video player
// of its object when it starts, and plays it together with its concurrent videos once all of them have
// loaded, after an optional delay counted from the start. A video without a file, or whose clip fails to
// load, logs why and never becomes playable.
class MultiLanguageVideoPlayer : public ConditionalComponent {
public:
    using VideoRef = std::shared_ptr<AssetStore::AssetRef<engine::content::VideoClip>>;

    struct VideoFile {
        engine::SystemLanguage language = engine::SystemLanguage::Unknown;
        bool isRollbackVideo = false;
        Condition isRollbackVideoCondition;
        std::string addressableKey;
    };

    // Scene fields.
    bool autoPlay = false;
    float autoPlayDelay = 0;
    bool enableOnPlayEvent = false;
    engine::Event<> onPlay;
    // Videos that start together with this one; it waits until each of them can play.
    std::vector<engine::Ref<MultiLanguageVideoPlayer>> concurrencyVideos;
    std::vector<Resource<VideoFile>> videoFiles;

    bool CanPlay() const { return canPlay_; }
    const VideoRef& AssetRef() const { return assetRef_; }
    engine::video::VideoPlayer* Player() const { return videoPlayer_.Get(); }

    // Starts the video and then its concurrent videos, once it can play; for scene events.
    void Play();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    engine::Task Prepare();
    void PlayOnce(std::set<const MultiLanguageVideoPlayer*>& reached);

    engine::Ref<engine::video::VideoPlayer> videoPlayer_;
    VideoRef assetRef_;
    bool canPlay_ = false;
};

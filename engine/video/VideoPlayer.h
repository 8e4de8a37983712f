#pragma once

#include <memory>

#include "engine/content/ContentAssets.h"
#include "engine/core/Component.h"

namespace engine::video {

// A video player on a scene object: it holds the clip it plays and whether it plays. It keeps no
// decoder yet: playing marks the clip as started, which is what screens and tests follow.
//
// Main thread, any phase but Draw.
class VideoPlayer : public Component {
public:
    const std::shared_ptr<const content::VideoClip>& Clip() const { return clip_; }
    // A new clip stops the one playing.
    void SetClip(std::shared_ptr<const content::VideoClip> clip);

    // Starts the clip from its beginning; nothing without a clip.
    void Play();
    void Stop() { playing_ = false; }
    bool IsPlaying() const { return playing_; }
    // How often Play started the clip.
    int PlayCount() const { return playCount_; }

private:
    std::shared_ptr<const content::VideoClip> clip_;
    bool playing_ = false;
    int playCount_ = 0;
};

}  // namespace engine::video

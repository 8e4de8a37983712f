/*
 * Switches clips and counts starts for the player.
 */
#include "engine/video/VideoPlayer.h"

namespace engine::video {

void VideoPlayer::SetClip(std::shared_ptr<const content::VideoClip> clip) {
    // Setting the clip already held leaves it playing.
    if (clip != clip_)
        playing_ = false;
    clip_ = std::move(clip);
}

void VideoPlayer::Play() {
    if (!clip_)
        return;
    playing_ = true;
    ++playCount_;
}

}  // namespace engine::video

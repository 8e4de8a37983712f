#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/ui/TweenInfo.h"

// Advances every running tween once a frame on a fixed number of tracks, keeping the tracks in use
// packed at the front so a pass visits only those.
class TweenManagerCore : public engine::Component {
public:
    int tweenTrackSize = 50;

    int WorkingTrackCount() const { return workingTrackSize_; }
    std::size_t ReadyCount() const { return ready_.size(); }
    std::size_t ScheduledCount() const { return scheduled_.size(); }
    TweenCore* TrackAt(int i) const {
        return i < static_cast<int>(tracks_.size()) ? tracks_[i].Get() : nullptr;
    }

    void AddTweenToWaitingList(TweenCore* tween);
    // Takes a waiting tween out of the lists; true when it was waiting.
    bool CancelWaiting(TweenCore* tween);

    static bool Executes(TweenCore* tween);

protected:
    explicit TweenManagerCore(TweenVariant variant) : variant_(variant) {}
    void Update() override;
    // Becomes the variant's manager: builds the tracks, sets the hand-over entry to itself and keeps
    // its object across every scene load.
    void TakeOver(std::function<void(TweenCore*)>& entry);
    template <class TManager>
    static TManager* CreatePersistent(const char* warning) {
        engine::Log::Warning(warning);
        return engine::GameObject::Create("TweenManager")->AddComponent<TManager>();
    }
    TweenVariant variant_;

private:
    void BuildTracks();
    engine::Ref<TweenCore> TakeNextReady();
    static bool TakeTrack(TweenCore* tween);
    static void Execute(TweenCore* tween);

    std::vector<engine::Ref<TweenCore>> tracks_;
    std::vector<engine::Ref<TweenCore>> scheduled_;
    std::vector<engine::Ref<TweenCore>> ready_;
    int workingTrackSize_ = 0;
};

class TweenManager : public TweenManagerCore {
public:
    TweenManager() : TweenManagerCore(TweenVariant::Game) {}

    // The hand-over entry of TweenInfo::Play; empty while no manager exists.
    static std::function<void(TweenCore*)> AddTween;
    static TweenManager* Instance();
    // Start-up hook: creates a manager when no scene holds one.
    static void Initialize();
    // Creates a persistent manager of 50 tracks, with the self-creation warning; also used when a
    // timed tween plays before any manager exists.
    static TweenManager* CreateDefault();
    static constexpr const char* kSelfCreatedWarning =
        "TweenManager initialized automatically. Please add a TweenManager to the scene manually in the "
        "future.";

protected:
    void Awake() override;
    void OnDestroy() override;
};

namespace Zephrin {

class TweenManager : public TweenManagerCore {
public:
    TweenManager() : TweenManagerCore(TweenVariant::Reduced) {}

    static std::function<void(TweenCore*)> AddTween;
    static bool initialized;
    static TweenManager* Instance();
    // The first hand-over while no manager exists creates one with 50 tracks.
    static TweenManager* CreateDefault();
    static constexpr const char* kSelfCreatedWarning =
        "TweenManager initialized automatically with default trackSize 50";

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace Zephrin

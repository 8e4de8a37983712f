/*
 * Queues raw touch, key, text and pointer posts and turns them into one frame's state. The Post
 * methods only add to pending storage; Update drops touches that finished last frame, replays the
 * queue through Apply, then works out movement and publishes the rest. Events that Apply turns
 * away return to pending_ for the next Update. Index i in touches_ and previous_ is the same
 * finger, so both must grow and shrink together.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>
#include <memory>

#include "engine/core/App.h"

namespace engine {

InputSystem& InputSystem::Current() {
    App& app = App::Current();
    if (auto* input = app.Services().Get<InputSystem>())
        return *input;
    auto input = std::make_shared<InputSystem>();
    app.Services().Set<InputSystem>(input);
    InputSystem* raw = input.get();
    // The hook holds the service by its own pointer; both live exactly as long as the App.
    app.AddPhaseHook(FramePhase::InputAndFocus, [raw] { raw->Update(); });
    return *raw;
}

void InputSystem::PostTouchDown(int fingerId, Vec2 position, double time) {
    if (time < 0)
        time = Time::RealtimeSinceStartup();
    pending_.push_back({EventKind::Down, fingerId, position, time});
}

void InputSystem::PostTouchMove(int fingerId, Vec2 position) {
    pending_.push_back({EventKind::Move, fingerId, position, 0});
}

void InputSystem::PostTouchUp(int fingerId, Vec2 position) {
    pending_.push_back({EventKind::Up, fingerId, position, 0});
}

void InputSystem::PostTouchCancel(int fingerId) {
    pending_.push_back({EventKind::Cancel, fingerId, {}, 0});
}

void InputSystem::PostCancelAll() {
    // Ids are gathered before posting, because PostTouchCancel appends to pending_, which the
    // second loop is still walking.
    std::vector<int> down;
    for (const Touch& t : touches_) {
        if (t.Active())
            down.push_back(t.fingerId);
    }
    // Fingers that went down since the last frame are cancelled too.
    for (const TouchEvent& e : pending_) {
        if (e.kind == EventKind::Down && std::find(down.begin(), down.end(), e.fingerId) == down.end())
            down.push_back(e.fingerId);
    }
    for (int id : down)
        PostTouchCancel(id);
}

void InputSystem::PostBackKey() {
    backPending_ = true;
}

void InputSystem::PostText(std::string utf8) {
    textPending_ += utf8;
}

void InputSystem::PostKey(KeyCode key) {
    keysPending_.push_back(key);
}

const Touch* InputSystem::FindTouch(int fingerId) const {
    for (const Touch& t : touches_) {
        if (t.fingerId == fingerId)
            return &t;
    }
    return nullptr;
}

Touch* InputSystem::Find(int fingerId) {
    return const_cast<Touch*>(static_cast<const InputSystem*>(this)->FindTouch(fingerId));
}

Vec2 InputSystem::LastKnownPosition(int fingerId) const {
    // Newest post first, so a queued move wins over touches_. Cancels are passed over because they
    // carry only a default position.
    for (auto it = pending_.rbegin(); it != pending_.rend(); ++it) {
        if (it->fingerId == fingerId && it->kind != EventKind::Cancel)
            return it->position;
    }
    const Touch* t = FindTouch(fingerId);
    return t ? t->position : Vec2{};
}

bool InputSystem::GetKeyDown(KeyCode key) const {
    return std::find(keys_.begin(), keys_.end(), key) != keys_.end();
}

// closed holds the fingers whose up or cancel already came in this Update. Their later events all
// wait, so an up followed by a new down shows as two separate touches.
bool InputSystem::Apply(const TouchEvent& e, std::vector<int>& closed) {
    if (std::find(closed.begin(), closed.end(), e.fingerId) != closed.end())
        return false;
    Touch* t = Find(e.fingerId);
    switch (e.kind) {
        case EventKind::Down:
            if (t) {
                // A finger reported down twice (a lost up event) just moves.
                t->position = e.position;
                // Began survives moves in the same frame, so the start of a touch is not hidden.
                if (t->phase != TouchPhase::Began)
                    t->phase = TouchPhase::Moved;
                return true;
            }
            touches_.push_back({e.fingerId, TouchPhase::Began, e.position, {}, e.position, e.time});
            previous_.push_back(e.position);
            return true;
        case EventKind::Move:
            if (t && t->position != e.position) {
                t->position = e.position;
                if (t->phase != TouchPhase::Began)
                    t->phase = TouchPhase::Moved;
            }
            return true;
        case EventKind::Up:
        case EventKind::Cancel:
            if (!t)
                return true;
            // Recorded even if the event is then deferred, so a later down of this finger can't
            // overtake it.
            closed.push_back(e.fingerId);
            // A finger that came down since the last frame must be seen down for one frame first.
            if (t->phase == TouchPhase::Began)
                return false;
            if (e.kind == EventKind::Up) {
                t->position = e.position;
                t->phase = TouchPhase::Ended;
            } else {
                t->phase = TouchPhase::Canceled;
            }
            return true;
    }
    return true;
}

void InputSystem::Update() {
    // Compacts both vectors in place, keeping the order. If the first of two touches has ended,
    // the second moves to slot 0 and its position becomes the base for this frame's delta.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < touches_.size(); ++i) {
        if (!touches_[i].Active())
            continue;
        touches_[kept] = touches_[i];
        touches_[kept].phase = TouchPhase::Stationary;
        previous_[kept] = touches_[i].position;
        ++kept;
    }
    touches_.resize(kept);
    previous_.resize(kept);

    std::vector<TouchEvent> events;
    // Emptied before the loop, because deferred events are pushed into pending_ while it runs.
    events.swap(pending_);
    std::vector<int> closed;
    for (const TouchEvent& e : events) {
        if (!Apply(e, closed))
            pending_.push_back(e);
    }
    // A finger at (10, 10) last frame and (13, 10) now gets (3, 0), however many moves were
    // queued.
    for (std::size_t i = 0; i < touches_.size(); ++i)
        touches_[i].deltaPosition =
            touches_[i].phase == TouchPhase::Began ? Vec2{} : touches_[i].position - previous_[i];

    backDown_ = backPending_;
    backPending_ = false;
    text_.swap(textPending_);
    textPending_.clear();
    keys_.swap(keysPending_);
    keysPending_.clear();
    scroll_ = scrollPending_;
    scrollPending_ = {};
    // A listed touch overrides the posted mouse position, and the last one listed wins.
    // pointerPending_ is not reset, so the pointer stays put when nothing new arrives.
    for (const Touch& t : touches_)
        pointerPending_ = t.position;
    pointer_ = pointerPending_;
}

}  // namespace engine

/*
 * Turns the current floor position of each canvas into what the player sees of the lines. Each
 * playing frame first bends the segments that span two canvases, then moves and colours the judge
 * rings, then lends or returns the segments' renderers and tints them. That order matters: a
 * segment that appears is drawn from the points it keeps, so they must be fresh by then. Points
 * are compared with the floor of their own canvas, found by index value, and the key and segment
 * cursors kept in each group only move forward with the chart time.
 */
#include "game/level/LineControl.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <span>

#include "engine/core/Transform.h"
#include "game/level/CameraControl.h"
#include "game/level/CanvasControl.h"
#include "game/level/LevelInformation.h"
#include "game/level/LevelMath.h"
#include "game/level/ProgressControl.h"
#include "game/level/UIControl.h"
#include "game/ui/GetEase.h"

namespace InLevel {
namespace {

using engine::Color;
using engine::Vec3;

// World units around the judgement height; dividing them by the speed gives floor units, so at
// speed 4 the band reaches 2 floor units up and 0.75 down.
constexpr float kAboveUnits = 8;
constexpr float kBelowUnits = 3;

// An index past the end reads as null, like an empty reference, so callers need a single null
// check.
template <typename T>
T* At(const std::vector<engine::Ref<T>>& list, std::size_t i) {
    return i < list.size() ? list[i].Get() : nullptr;
}

// The colour of a key list at a chart time, advancing the current key as time goes on.
Color KeyColorAt(const std::vector<ColorKeyPoint>& keys, int& index, float now) {
    // The list must not be empty, or the clamp would get an upper bound of -1; both callers check
    // this first.
    index = std::clamp(index, 0, static_cast<int>(keys.size()) - 1);
    // The index belongs to the caller and only moves forward. The test is strict: with keys at
    // beats 0, 4 and 8, beat 4 still reads the first key at full progress, which is its end
    // colour, and beat 5 reads the second.
    while (index + 1 < static_cast<int>(keys.size()) && keys[static_cast<std::size_t>(index) + 1].time < now)
        ++index;
    const ColorKeyPoint& key = keys[static_cast<std::size_t>(index)];
    const Color start = key.startColor.ToColor();
    // The last key has no next time to blend towards, so its start colour holds from then on.
    if (index + 1 >= static_cast<int>(keys.size()))
        return start;
    const float next = keys[static_cast<std::size_t>(index) + 1].time;
    // Two keys at practically the same time would make the division below blow up.
    if (std::fabs(next - key.time) < 1e-6f)
        return start;
    // With keys at beats 4 and 8, beat 5 gives (5 - 4) / (8 - 4) = 0.25, a quarter of the way to
    // this key's end colour.
    return Color::Lerp(start, key.endColor.ToColor(), Clamp01((now - key.time) / (next - key.time)));
}

// A point's own colour drawn towards the tint by the tint's strength; the point's alpha stays.
Color Tinted(Color point, Color tint, float strength) {
    // A red of 0.2 under a tint red of 1 at strength 0.5 becomes 0.2 + 0.8 * 0.5 = 0.6.
    const float k = Clamp01(strength);
    return {point.r + (tint.r - point.r) * k, point.g + (tint.g - point.g) * k,
            point.b + (tint.b - point.b) * k, point.a};
}

// A per-canvas value; a canvas the list does not reach reads 0.
float ValueAt(const std::vector<float>& values, int canvasPosition) {
    if (canvasPosition < 0 || static_cast<std::size_t>(canvasPosition) >= values.size())
        return 0;
    return values[static_cast<std::size_t>(canvasPosition)];
}

// Longer segments get finer sampling: a length of 1 takes every 10th sample, one of 4 takes them
// all. Each step has to divide GetEase::kLastSample, or the last point would stop short of the
// segment's end.
int SampleStep(float length) {
    return length < 0.5f ? 20 : length < 1.5f ? 10 : length < 2.5f ? 5 : length < 3.5f ? 2 : 1;
}

}  // namespace

void LineControl::Start() {
    if (!levelInformation)
        return;
    speed_ = levelInformation->speed;
    canvasControl_ = levelInformation->canvasControl;
}

void LineControl::Update() {
    LevelInformation* info = levelInformation.Get();
    if (!info || !info->progressControl || !info->progressControl->isPlaying)
        return;
    nowTime_ = info->nowTime;
    sceneWidth_ = info->sceneWidth;
    if (!info->loadOver)
        return;
    // The builder sets the speed in its start step; taking it again covers a start ahead of the builder's.
    speed_ = info->speed;
    // The reference may not have been wired when Start ran, so it is fetched again until it is
    // there.
    if (!canvasControl_)
        canvasControl_ = info->canvasControl;
    gameSceneScale_ = 1;
    if (info->uIControl && info->uIControl->gameSceneCanvas)
        gameSceneScale_ = info->uIControl->gameSceneCanvas->LocalScale().x;
    ReshapeMovingSegments();
    MoveJudgeRings();
    ShowSegmentsAndTint();
}

float LineControl::FloorAtPosition(int canvasPosition) const {
    return canvasControl_ ? ValueAt(canvasControl_->floorPositions, canvasPosition) : 0;
}

float LineControl::XAtPosition(int canvasPosition) const {
    return canvasControl_ ? ValueAt(canvasControl_->xPositions, canvasPosition) : 0;
}

float LineControl::FloorOfCanvasIndex(int canvasIndexValue) const {
    // Chart points name a canvas by its index value, while the floor list is ordered by position,
    // hence the search; the first match wins.
    const CanvasControl* canvases = canvasControl_.Get();
    if (!canvases)
        return 0;
    const auto& moves = canvases->canvasMoveData;
    for (std::size_t i = 0; i < moves.size(); ++i) {
        if (moves[i].index == canvasIndexValue)
            return FloorAtPosition(static_cast<int>(i));
    }
    return 0;
}

bool LineControl::Above(const LinePoint& point, float floorOfItsCanvas) const {
    return point.floorPosition > floorOfItsCanvas + kAboveUnits / speed_;
}

bool LineControl::Below(const LinePoint& point, float floorOfItsCanvas) const {
    return point.floorPosition < floorOfItsCanvas - kBelowUnits / speed_;
}

bool LineControl::Hidden(const LinePoint& a, float floorA, const LinePoint& b, float floorB) const {
    // Both ends must be off the same side. A long segment with one end above the band and the
    // other below crosses it and stays shown.
    return (Above(a, floorA) && Above(b, floorB)) || (Below(a, floorA) && Below(b, floorB));
}

bool LineControl::Hidden(const LinePoint& a, const LinePoint& b) const {
    return Hidden(a, FloorOfCanvasIndex(a.canvasIndex), b, FloorOfCanvasIndex(b.canvasIndex));
}

float LineControl::WorldToLocal() const {
    float cameraScale = 1;
    if (levelInformation && levelInformation->cameraControl)
        cameraScale = levelInformation->cameraControl->scale;
    // Undoes the camera and scene scales: 2 and 0.5 give 1 / 2 / 0.5 = 1. A scale of 0 yields
    // infinity, which becomes 0, the value on which callers skip their work.
    const float factor = 1.0f / cameraScale / gameSceneScale_;
    return std::isfinite(factor) ? factor : 0;
}

void LineControl::ReshapeMovingSegments() {
    const float toLocal = WorldToLocal();
    if (toLocal == 0)
        return;
    for (const auto& ref : dynamicLines) {
        LineInformation* segment = ref.Get();
        if (!segment || !segment->endTransform || Hidden(segment->startLinePoint, segment->endLinePoint))
            continue;
        // The two markers sit on different canvases, so the offset between them can change at any
        // frame and the shape cannot be built once.
        const Vec3 s = segment->GetTransform().Position();
        const Vec3 e = segment->endTransform->Position();
        // A further test on world height, past 5 on the same side; a segment skipped here keeps
        // the points it had.
        if ((s.y > 5 && e.y > 5) || (s.y < -5 && e.y < -5))
            continue;
        const float dx = e.x - s.x, dy = e.y - s.y;
        const int step = SampleStep(std::sqrt(dx * dx + dy * dy));
        const int easeType = segment->startLinePoint.easeType;
        int count = 0;
        // The ease bends only x, while y grows evenly. The points start at 0, relative to the
        // segment's origin.
        for (int i = 0; i <= GetEase::kLastSample; i += step)
            linePositions_[static_cast<std::size_t>(count++)] = {
                GetEase::GetEaseWithIndex(i, easeType) * dx * toLocal,
                static_cast<float>(i) / GetEase::kLastSample * dy * toLocal, 0};
        // The buffer is shared by all segments and may hold leftovers of a finer one, so only the
        // points just written are passed; the segment copies them.
        segment->SetPositions(std::span<const Vec3>(linePositions_), GetEase::kLastSample / step + 1);
    }
}

bool LineControl::GroupHidden(const LinesGroupInformation& group) const {
    // A missing first or last segment counts as hidden, which lets callers use front and back
    // without a check once this returns false.
    const LineInformation* first = At(group.lines, 0);
    const LineInformation* last = group.lines.empty() ? nullptr : group.lines.back().Get();
    return !first || !last || Hidden(first->startLinePoint, last->endLinePoint);
}

void LineControl::MoveJudgeRings() {
    for (const auto& ref : lineGroups) {
        LinesGroupInformation* group = ref.Get();
        if (!group)
            continue;
        if (GroupHidden(*group)) {
            // The flag limits borrowing and returning to the frame in which the state changes.
            if (group->ringActive) {
                group->ringActive = false;
                group->Disappear();
            }
            continue;
        }
        if (!group->ringActive) {
            group->ringActive = true;
            group->Appear();
        }
        const int lastIndex = static_cast<int>(group->lines.size()) - 1;
        // The group has at least one segment here, as an empty one was hidden above, so the upper
        // bound is not negative.
        group->nowLineIndex = std::clamp(group->nowLineIndex, 0, lastIndex);
        // Several segments can be passed in one frame: with starts at beats 0, 2 and 4, beat 3
        // leads to the second. A segment starting exactly now is not entered yet.
        while (group->nowLineIndex < lastIndex) {
            const LineInformation* next = At(group->lines, static_cast<std::size_t>(group->nowLineIndex) + 1);
            if (!next || !(next->startLinePoint.time < nowTime_))
                break;
            ++group->nowLineIndex;
        }
        if (const LineInformation* current = At(group->lines, static_cast<std::size_t>(group->nowLineIndex)))
            MoveRing(*group, *current);
        if (!group->judgeRingColor.empty()) {
            // Before the line's first beat and after its last the ring is made transparent but
            // stays borrowed.
            const bool outside = nowTime_ < group->lines.front()->startLinePoint.time ||
                                 nowTime_ > group->lines.back()->endLinePoint.time;
            group->SetColor(outside ? Color::Clear()
                                    : KeyColorAt(group->judgeRingColor, group->nowColorIndex, nowTime_));
        }
    }
}

void LineControl::MoveRing(LinesGroupInformation& group, const LineInformation& segment) {
    engine::Transform* ring = group.judgeRingTransform.Get();
    if (!ring)
        return;
    const LinePoint& a = segment.startLinePoint;
    const LinePoint& b = segment.endLinePoint;
    float x = 0;
    // On one canvas, progress comes from floors: a segment from floor 10 to 20 with its canvas at
    // 15 is at 0.5. If the ease also gives 0.5, x from 0.2 to 0.6 in a scene 10 wide lands at 4,
    // plus the canvas's own x.
    if (segment.lineIsStatic) {
        const float e = GetEase::GetEaseWithProgress(
            (FloorAtPosition(segment.canvasIndex) - a.floorPosition) / (b.floorPosition - a.floorPosition),
            a.easeType);
        x = sceneWidth_ * (a.xPosition + (b.xPosition - a.xPosition) * Clamp01(e)) +
            XAtPosition(segment.canvasIndex);
    } else {
        const float toLocal = WorldToLocal();
        if (!segment.endTransform || toLocal == 0)
            return;
        // Across canvases there is no common floor, so progress is the ring's world height between
        // the two markers: a ring at 0 between -2 and 2 is at 0.5.
        const Vec3 s = segment.GetTransform().Position();
        const Vec3 m = segment.endTransform->Position();
        const float e = GetEase::GetEaseWithProgress((ring->Position().y - s.y) / (m.y - s.y), a.easeType);
        x = (s.x + (m.x - s.x) * Clamp01(e)) * toLocal;
    }
    ring->SetLocalPosition({x, ring->LocalPosition().y, -0.5f});
}

void LineControl::ShowSegmentsAndTint() {
    for (const auto& ref : lineGroups) {
        LinesGroupInformation* group = ref.Get();
        if (!group)
            continue;
        // The same test as for the rings but with a flag of its own, since segments and ring are
        // lent separately. Later hidden frames skip the loop.
        if (GroupHidden(*group)) {
            if (group->groupActive) {
                group->groupActive = false;
                for (const auto& segmentRef : group->lines) {
                    LineInformation* segment = segmentRef.Get();
                    if (segment && segment->isVisible) {
                        segment->isVisible = false;
                        segment->Disappear();
                    }
                }
            }
            continue;
        }
        group->groupActive = true;
        for (const auto& segmentRef : group->lines) {
            LineInformation* segment = segmentRef.Get();
            if (!segment)
                continue;
            // The head of a merged run draws the whole run, so it must stay until the run's last
            // point has left, not just its own end.
            const LineInformation* runEnd = segment->hasEndLine ? segment->endLineInformation.Get() : nullptr;
            const LinePoint& end = runEnd ? runEnd->endLinePoint : segment->endLinePoint;
            const bool hidden =
                Hidden(segment->startLinePoint, FloorOfCanvasIndex(segment->startLinePoint.canvasIndex), end,
                       FloorOfCanvasIndex(segment->endLinePoint.canvasIndex));
            if (hidden && segment->isVisible) {
                segment->isVisible = false;
                segment->Disappear();
            } else if (!hidden && !segment->isVisible) {
                segment->isVisible = true;
                segment->Appear();
            }
        }
        // Tinting comes after the lending, so a segment that appeared this frame is tinted in the
        // same frame.
        if (!group->lineColor.empty())
            Tint(*group);
    }
}

void LineControl::Tint(LinesGroupInformation& group) {
    const Color c = KeyColorAt(group.lineColor, group.nowLineColorIndex, nowTime_);
    // The key's alpha serves as the tint's strength, not as transparency. The colour's own alpha
    // is set to 1, so the strength is compared separately below.
    group.nowAlpha = c.a;
    group.nowColor = {c.r, c.g, c.b, 1};
    // An unchanged tint is not sent again; segments keep their colours even while they have no
    // renderer.
    if (SameColor(group.nowColor, group.lastColor) && group.lastAlpha == group.nowAlpha)
        return;
    group.lastColor = group.nowColor;
    group.lastAlpha = group.nowAlpha;
    for (const auto& segmentRef : group.lines) {
        LineInformation* segment = segmentRef.Get();
        if (!segment || segment->asData)
            continue;
        segment->SetColors(Tinted(segment->startLinePoint.color.ToColor(), group.nowColor, group.nowAlpha),
                           Tinted(segment->endLinePoint.color.ToColor(), group.nowColor, group.nowAlpha));
    }
}

}  // namespace InLevel

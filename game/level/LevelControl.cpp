/*
 * Turns a chart into the objects and lists of a level scene. Start makes a temporary Build, whose
 * Run fetches the parameters, checks them, fills the shared record, creates the canvases and then
 * walks each line segment by segment, placing the notes of a segment right after it. Neighbouring
 * static segments of one colour are gathered into a run that is drawn by its first segment. The
 * steps share their state through Build's fields and report failure by returning false with error_
 * set, which Run passes back as text.
 */
#include "game/level/LevelControl.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderSystem.h"
#include "game/content/AddressableAudioSource.h"
#include "game/level/CameraControl.h"
#include "game/level/CanvasControl.h"
#include "game/level/ChallengeTimeControl.h"
#include "game/level/HoldControl.h"
#include "game/level/InLevelControl.h"
#include "game/level/LevelInformation.h"
#include "game/level/LevelMath.h"
#include "game/level/LineControl.h"
#include "game/level/LineInformation.h"
#include "game/level/LinesGroupInformation.h"
#include "game/level/NoteControl.h"
#include "game/level/NoteInformation.h"
#include "game/level/NoteJudgeControl.h"
#include "game/level/TempoMap.h"
#include "game/level/chart/ChartReader.h"
#include "game/ui/GetEase.h"

namespace InLevel {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::Vec3;

// Points of a static segment, relative to its start: the horizontal course eased, the vertical one
// straight, sampled more coarsely the shorter the segment is.
std::vector<Vec3> StaticSegmentPoints(float dx, float dy, int easeType) {
    const float length = std::sqrt(dx * dx + dy * dy);
    // The step skips ease samples: a segment 0.3 long takes every tenth sample, one of length 2 or
    // more takes every one.
    const int step = length < 0.25f ? 20 : length < 0.5f ? 10 : length < 1 ? 5 : length < 2 ? 2 : 1;
    std::vector<Vec3> points;
    for (int i = 0; i <= GetEase::kLastSample; i += step)
        points.push_back({dx * Clamp01(GetEase::GetEaseWithIndex(i, easeType)),
                          dy * Clamp01(static_cast<float>(i) / GetEase::kLastSample), 0});
    return points;
}

// Ascending in time, holds after the other notes of the same time. The exchange order decides which
// of two equal notes is judged first, so it is kept as the judging expects it.
void SortJudgeList(std::vector<Ref<NoteInformation>>& notes) {
    // Two holds of the same time also change places, so H1, H2, H3 at one time end as H3, H2, H1.
    // A standard stable sort would give another judging order.
    for (std::size_t i = 0; i + 1 < notes.size(); ++i) {
        for (std::size_t j = i; j < notes.size(); ++j) {
            const Note& a = notes[i]->noteData;
            const Note& b = notes[j]->noteData;
            if (a.time > b.time || (std::fabs(a.time - b.time) < 1e-6f && a.IsHold()))
                std::swap(notes[i], notes[j]);
        }
    }
}

std::string FindTempoProblem(const Chart& chart) {
    // The negated comparison refuses NaN as well as zero and negative tempos.
    if (!(chart.bPM > 0))
        return "bPM is not above 0";
    for (std::size_t i = 0; i < chart.bpmShifts.size(); ++i) {
        if (!(chart.bpmShifts[i].value > 0))
            return "bpmShifts[" + std::to_string(i) + "].value is not above 0";
    }
    return {};
}

// One run of the builder over one level: what the steps share.
class Build {
public:
    // Keeps references to both components and collects state as it goes, so an instance serves a
    // single Run.
    Build(LevelControl& control, LevelInformation& info) : control_(control), info_(info) {}

    std::string Run();

private:
    template <typename T>
    T* Create(const engine::TemplateFactory& factory, GameObject* parent, const char* what);
    bool CreateCanvases();
    bool BuildLine(const Line& line);
    bool BuildSegment(const Line& line, std::size_t k, int canvasPosition, LinesGroupInformation& group);
    void PlaceStaticSegment(LineInformation& segment, bool merges);
    bool BuildMovingSegmentEnd(LineInformation& segment);
    bool BuildNotes(const Line& line, std::size_t k, LineInformation& segment);
    bool BuildNote(const Note& note, LineInformation& segment);
    void EndRun();
    void FinishJudgeList();

    LevelControl& control_;
    LevelInformation& info_;
    // Create writes here only while it is empty, so the first failure is the one reported.
    std::string error_;
    // Index values of the canvases, by position.
    std::vector<int> canvasIndices_;
    // Stays in build order, line by line, while the judge list holding the same notes is sorted at
    // the end.
    std::vector<Ref<NoteInformation>> allNotes_;
    // Notes of moving segments that could not be given a fixed place under either end.
    std::vector<Ref<NoteInformation>> movingNotes_;
    std::vector<Ref<LineInformation>> movingSegments_;
    // The run of static segments of one colour that the next segment of the line may join.
    LineInformation* previous_ = nullptr;
    LineInformation* runHead_ = nullptr;
    // Relative to the start of runHead_, whichever segment a point came from.
    std::vector<Vec3> run_;
};

template <typename T>
T* Build::Create(const engine::TemplateFactory& factory, GameObject* parent, const char* what) {
    // An empty factory, a factory that builds nothing and an object without the wanted component
    // all end as null with the same message.
    GameObject* object = factory ? factory(parent) : nullptr;
    T* component = object ? object->GetComponent<T>() : nullptr;
    if (!component && error_.empty())
        error_ = std::string("the ") + what + " template builds no object of the kind the level needs";
    return component;
}

// An empty string means success. The checks come before the chart is moved into the record and
// before any object is created; a later failure returns before loadOver is set.
std::string Build::Run() {
    InLevelControl* contract = InLevelControl::Current();
    if (!contract)
        return "no level contract is present";
    InsideLevelParams p = contract->LevelStart(&info_);
    if (!p.levelInfo)
        return "the play names no level";
    if (std::string problem = ChartReader::FindProblem(p.chart); !problem.empty())
        return "the chart cannot be played: " + problem;
    if (std::string problem = FindTempoProblem(p.chart); !problem.empty())
        return "the chart cannot be played: " + problem;
    if (!info_.canvasControl || !info_.lineControl || !info_.noteControl || !info_.holdControl ||
        !info_.noteJudgeControl || !control_.LinesGroupsObject)
        return "the level scene lacks one of its components";

    // The chart is moved out of p here, so everything below must read info_.chart.
    info_.chart = std::move(p.chart);
    info_.songId = p.levelInfo->levelInfo.musicId;
    info_.judgeTime = p.judgeData.judgeTime;
    info_.maxPerfectJudgeTimeInChallengeTime = p.judgeData.maxPerfectJudgeTimeInChallengeTime;
    info_.normalPerfectJudgeTimeInChallengeTime = p.judgeData.normalPerfectJudgeTimeInChallengeTime;
    info_.badTime = p.judgeData.badTime;
    info_.speed = p.speed;
    // A fixed 0.02 s is taken off the player's offset: 0.05 becomes 0.03.
    info_.offset = p.offset - 0.02f;
    if (info_.audioSource)
        info_.audioSource->clipKey = LevelControl::SongClipKey(info_.songId);
    if (info_.challengeTimeControl)
        info_.challengeTimeControl->InstantiateNormalTheme();
    info_.canvasControl->canvasMoveData = info_.chart.canvasMoves;
    if (info_.cameraControl)
        info_.cameraControl->cameraMoveData = info_.chart.cameraMove;

    if (!CreateCanvases())
        return error_;
    // Must be set before the lines are built, because every horizontal position below is scaled by
    // it.
    info_.sceneWidth = LevelControl::SceneWidth(engine::RenderSystem::CurrentScreenSize());
    info_.lineControl->lineGroups.clear();
    for (const Line& line : info_.chart.lines) {
        if (!BuildLine(line))
            return error_;
    }
    // These lists are handed over only once all lines are built, whereas BuildNote appends to the
    // judge and hold lists directly.
    info_.noteControl->notes = movingNotes_;
    info_.noteControl->allNotes = allNotes_;
    info_.lineControl->dynamicLines = movingSegments_;
    FinishJudgeList();
    // Set last, after the judge list is sorted and the real times are known.
    info_.loadOver = true;
    return {};
}

// Keeps canvasTransforms, canvasMoves and canvasIndices_ parallel: one position means the same
// canvas in all three. Segments store that position, not the chart's index value.
bool Build::CreateCanvases() {
    auto& transforms = info_.canvasControl->canvasTransforms;
    transforms.assign(info_.chart.canvasMoves.size(), {});
    for (std::size_t i = 0; i < info_.chart.canvasMoves.size(); ++i) {
        GameObject* canvas = control_.canvasTemplate
                                 ? control_.canvasTemplate(&info_.canvasControl->GetGameObject())
                                 : nullptr;
        if (!canvas) {
            error_ = "the canvas template builds nothing";
            return false;
        }
        transforms[i] = &canvas->GetTransform();
        canvasIndices_.push_back(info_.chart.canvasMoves[i].index);
    }
    return true;
}

bool Build::BuildLine(const Line& line) {
    auto* group = Create<LinesGroupInformation>(control_.linesGroupTemplate, control_.LinesGroupsObject.Get(),
                                                "line group");
    if (!group)
        return false;
    group->ringRendererPlan.pool = control_.ringPool;
    group->lineColor = line.lineColor;
    group->judgeRingColor = line.judgeRingColor;
    info_.lineControl->lineGroups.emplace_back(group);
    // The run state is cleared for each line, so a run never joins segments of two lines.
    previous_ = nullptr;
    runHead_ = nullptr;
    run_.clear();
    // Writing k + 1 on the left avoids unsigned wrap-around for an empty line; a line with fewer
    // than two points gets a group but no segments.
    for (std::size_t k = 0; k + 1 < line.linePoints.size(); ++k) {
        for (std::size_t c = 0; c < canvasIndices_.size(); ++c) {
            // Translates an index value into a position: with canvases indexed 3 and 7, a start
            // point on 7 is built at position 1. A start point that matches no canvas yields no
            // segment.
            if (canvasIndices_[c] == line.linePoints[k].canvasIndex &&
                !BuildSegment(line, k, static_cast<int>(c), *group))
                return false;
        }
    }
    // The last run has no following segment to close it, so its points are handed over here.
    EndRun();
    return true;
}

bool Build::BuildSegment(const Line& line, std::size_t k, int canvasPosition, LinesGroupInformation& group) {
    GameObject* canvas =
        &info_.canvasControl->canvasTransforms[static_cast<std::size_t>(canvasPosition)]->GetGameObject();
    auto* segment = Create<LineInformation>(control_.lineTemplate, canvas, "line segment");
    if (!segment)
        return false;
    const LinePoint& start = line.linePoints[k];
    const LinePoint& end = line.linePoints[k + 1];
    segment->lineRendererPlan.pool = control_.linePool;
    segment->canvasIndex = canvasPosition;
    segment->startLinePoint = start;
    segment->endLinePoint = end;
    segment->SetColors(start.color.ToColor(), end.color.ToColor());
    segment->linesGroup = Ref<LinesGroupInformation>(&group);

    // Joining needs a static previous segment and a single colour across both, since one renderer
    // draws the whole run. A colour gradient in either segment starts a new run.
    const bool merges = k >= 1 && previous_ && previous_->lineIsStatic &&
                        SameColor(previous_->StartColor(), previous_->EndColor()) &&
                        SameColor(segment->StartColor(), segment->EndColor()) &&
                        SameColor(segment->StartColor(), previous_->EndColor());
    // Depth falls slightly with the start time, so segments at different times do not share a
    // plane: time 100 gives 0.599, time 0 gives 0.6.
    segment->GetTransform().SetLocalPosition({info_.sceneWidth * start.xPosition,
                                              info_.speed * start.floorPosition,
                                              start.time * -0.00001f + 0.6f});
    // Equal canvases at both ends keep the segment's shape fixed; otherwise its end has to follow
    // another canvas.
    if (start.canvasIndex == end.canvasIndex) {
        PlaceStaticSegment(*segment, merges);
    } else {
        if (!BuildMovingSegmentEnd(*segment))
            return false;
    }
    previous_ = segment;
    group.lines.emplace_back(segment);
    return BuildNotes(line, k, *segment);
}

void Build::PlaceStaticSegment(LineInformation& segment, bool merges) {
    segment.lineIsStatic = true;
    const LinePoint& a = segment.startLinePoint;
    const LinePoint& b = segment.endLinePoint;
    std::vector<Vec3> points =
        StaticSegmentPoints(info_.sceneWidth * (b.xPosition - a.xPosition),
                            info_.speed * (b.floorPosition - a.floorPosition), a.easeType);
    if (merges && runHead_) {
        // A joined segment keeps its object, because its notes are parented to it, but its points
        // go to the head.
        segment.asData = true;
        // Copied before the loop, as push_back changes the last element and may reallocate. With a
        // run ending at (1, 2), the new segment's point (0.5, 1) is stored as (1.5, 3).
        const Vec3 last = run_.back();
        for (const Vec3& point : points)
            run_.push_back({point.x + last.x, point.y + last.y, point.z + last.z});
        // Overwritten by each joining segment, so the head ends up pointing at the last one of its
        // run.
        runHead_->endLineInformation = Ref<LineInformation>(&segment);
        runHead_->hasEndLine = true;
        return;
    }
    EndRun();
    runHead_ = &segment;
    run_ = std::move(points);
}

// A run's points are handed to its head once the run is complete.
void Build::EndRun() {
    if (runHead_)
        runHead_->SetPositions(std::move(run_));
    runHead_ = nullptr;
    // A moved-from vector has unspecified contents, so it is cleared before the next use.
    run_.clear();
}

bool Build::BuildMovingSegmentEnd(LineInformation& segment) {
    // A moving segment cannot be part of a run, so the points gathered so far go to their head
    // first.
    EndRun();
    segment.lineIsStatic = false;
    const LinePoint& a = segment.startLinePoint;
    const LinePoint& b = segment.endLinePoint;
    for (std::size_t q = 0; q < canvasIndices_.size(); ++q) {
        if (canvasIndices_[q] != b.canvasIndex)
            continue;
        // The marker is built under the end point's canvas while the segment sits under the start
        // point's, so the two ends follow their own canvases.
        GameObject* marker =
            control_.EndPoint ? control_.EndPoint(&info_.canvasControl->canvasTransforms[q]->GetGameObject())
                              : nullptr;
        if (!marker) {
            error_ = "the end marker template builds nothing";
            return false;
        }
        marker->GetTransform().SetLocalPosition(
            {info_.sceneWidth * b.xPosition, info_.speed * b.floorPosition, a.time * -0.0001f + 0.6f});
        segment.endTransform = &marker->GetTransform();
    }
    movingSegments_.emplace_back(&segment);
    return true;
}

// A note belongs to the segment whose time span holds it, start included and end excluded. With
// points at 0, 4 and 8, a note at 4 goes to the second segment; the last segment has no upper
// limit, so it also takes notes at 8 or later.
bool Build::BuildNotes(const Line& line, std::size_t k, LineInformation& segment) {
    const float startTime = line.linePoints[k].time;
    const float endTime = line.linePoints[k + 1].time;
    const bool lastSegment = k + 2 == line.linePoints.size();
    for (const Note& note : line.notes) {
        if (startTime <= note.time && (note.time < endTime || lastSegment) && !BuildNote(note, segment))
            return false;
    }
    return true;
}

bool Build::BuildNote(const Note& note, LineInformation& segment) {
    const std::size_t type = static_cast<std::size_t>(note.type);
    // The sign is tested on the original int; the converted value is only used as an index after
    // both tests pass.
    if (note.type < 0 || type >= control_.noteTemplates.size()) {
        error_ = "no note template for note type " + std::to_string(note.type);
        return false;
    }
    auto* info = Create<NoteInformation>(control_.noteTemplates[type], &segment.GetGameObject(), "note");
    if (!info)
        return false;
    for (NoteInformation::NoteRenderer& renderer : info->noteRenderers) {
        const auto index = static_cast<std::size_t>(renderer.poolIndex);
        // A bad pool index costs only a warning and leaves the renderer's pool as it was; the
        // level is still built.
        if (renderer.poolIndex >= 0 && index < control_.notePools.size())
            renderer.pool = control_.notePools[index];
        else
            engine::Log::Warning("LevelControl: a note renderer names pool " +
                                 std::to_string(renderer.poolIndex) + ", which the level does not have");
    }
    Ref<NoteInformation> ref(info);
    allNotes_.push_back(ref);
    info_.noteJudgeControl->notes.push_back(ref);
    info->lineInformation = Ref<LineInformation>(&segment);
    info->noteData = note;
    const auto& themes = info_.chart.themes;
    // The material is shared, so each note sets the same colour again; the size tests protect the
    // access to entry 1.
    if (control_.noteOutsideMaterial && !themes.empty() && themes[0].colorsList.size() > 1)
        control_.noteOutsideMaterial->SetColor(themes[0].colorsList[1].ToColor());

    // Relative to the segment, the note's parent. Holds and other notes get different depths.
    const float z = note.IsHold() ? -0.4f : -0.5f;
    const LinePoint& a = segment.startLinePoint;
    const LinePoint& b = segment.endLinePoint;
    engine::Transform* transform = &info->GetTransform();
    if (segment.lineIsStatic) {
        // Progress is measured in floor position, because the segment's points run straight
        // vertically and eased horizontally. With ends at 2 and 6, a note at 3 has progress 0.25
        // and lies on the drawn course.
        const float e = GetEase::GetEaseWithProgress(
            (note.floorPosition - a.floorPosition) / (b.floorPosition - a.floorPosition), a.easeType);
        transform->SetLocalPosition({info_.sceneWidth * (b.xPosition - a.xPosition) * Clamp01(e),
                                     info_.speed * (note.floorPosition - a.floorPosition), z});
    } else if (std::fabs(note.floorPosition - a.floorPosition) < 1e-6f) {
        // At the segment's start the note needs no offset, as the segment's own origin is that
        // point.
        transform->SetLocalPosition({0, 0, z});
    } else if (std::fabs(note.floorPosition - b.floorPosition) < 1e-6f && segment.endTransform) {
        // A note at the far end hangs on the end marker instead, so it follows the end canvas.
        transform->SetParent(segment.endTransform.Get(), false);
        transform->SetLocalPosition({0, 0, z});
    } else {
        // Between the ends the place depends on two canvases, so no fixed local position is set
        // and the note control receives the note.
        movingNotes_.push_back(ref);
    }

    if (note.IsHold()) {
        // The reader guarantees a hold's end; the guard keeps a chart made in code in bounds too.
        const auto& transforms = info_.canvasControl->canvasTransforms;
        // Adding 0.5 makes the later cast round to the nearest position: 1.9999 becomes 2.4999 and
        // then 2. Too few values give -1, which the test below refuses. Unlike a line point's
        // canvasIndex, this is used directly as a position in canvasTransforms.
        const float endCanvas = note.otherInformations.size() >= 3 ? note.otherInformations[1] + 0.5f : -1.0f;
        // Written as a negated range so that NaN is refused too, before the cast.
        if (!(endCanvas >= 0 && endCanvas < static_cast<float>(transforms.size()))) {
            error_ = "a hold ends on a canvas the level does not have";
            return false;
        }
        GameObject* marker =
            control_.EndPoint
                ? control_.EndPoint(&transforms[static_cast<std::size_t>(endCanvas)]->GetGameObject())
                : nullptr;
        if (!marker) {
            error_ = "the end marker template builds nothing";
            return false;
        }
        // The third value is a floor position on the end canvas, scaled by speed like the other
        // heights.
        marker->GetTransform().SetLocalPosition({0, info_.speed * note.otherInformations[2], 0});
        info->holdEndFlag = &marker->GetTransform();
        info_.holdControl->holdNotes.push_back(ref);
    }
    return true;
}

// Runs after all lines are built, since the sort needs the complete list. A hold counts twice in
// allComboNum, so 10 notes with 3 holds give 13.
void Build::FinishJudgeList() {
    auto& judgeList = info_.noteJudgeControl->notes;
    SortJudgeList(judgeList);
    const TempoMap tempo(info_.chart.bpmShifts, info_.chart.bPM);
    info_.allComboNum = 0;
    for (const Ref<NoteInformation>& note : judgeList) {
        note->realTime = tempo.ChartTimeToRealTime(note->noteData.time);
        info_.allComboNum += 1;
        if (note->noteData.IsHold()) {
            info_.allComboNum += 1;
            // The first value is the hold's end in chart time; BuildNote has already refused holds
            // with fewer than three values.
            note->holdEndRealTime = tempo.ChartTimeToRealTime(note->noteData.otherInformations[0]);
        }
    }
}

}  // namespace

std::string LevelControl::SongClipKey(const std::string& songId) {
    return "music/" + songId + ".ogg";
}

float LevelControl::SceneWidth(engine::ScreenSize screen) {
    // The reference screen replaces an empty one, which could otherwise lead to a division by
    // zero.
    if (screen.Empty())
        screen = engine::kReferenceScreen;
    // A 1000 by 1600 screen gives 6.25; 1920 by 1080 would give about 17.8 and is held to 7.5.
    return std::clamp(static_cast<float>(screen.width) * 10.0f / static_cast<float>(screen.height), 5.625f,
                      7.5f);
}

void LevelControl::Start() {
    if (!levelInformation) {
        buildError_ = "the level builder has no shared record";
    } else {
        // The Build and its lists last only for this statement; what the level needs has been
        // copied into its components by then.
        buildError_ = Build(*this, *levelInformation).Run();
    }
    if (!buildError_.empty())
        engine::Log::Error("The level cannot be built: " + buildError_);
}

}  // namespace InLevel

#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/level/chart/Chart.h"

class AddressableAudioSource;

namespace InLevel {

class LevelControl;
class ProgressControl;
class ChallengeTimeControl;
class LineControl;
class NoteControl;
class HoldControl;
class InputControl;
class NoteJudgeControl;
class GetJudgeControl;
class UIControl;
class CanvasControl;
class CameraControl;

// The level scene's shared record: every level component holds it. The scene wires the components,
// the builder fills the chart and the play's values, the clock writes the two times every frame, and
// loadOver, levelOver and crashed gate the other components.
class LevelInformation : public engine::Component {
public:
    engine::Ref<LevelControl> levelControl;
    engine::Ref<ProgressControl> progressControl;
    engine::Ref<ChallengeTimeControl> challengeTimeControl;
    engine::Ref<LineControl> lineControl;
    engine::Ref<NoteControl> noteControl;
    engine::Ref<HoldControl> holdControl;
    engine::Ref<InputControl> inputControl;
    engine::Ref<NoteJudgeControl> noteJudgeControl;
    engine::Ref<GetJudgeControl> getJudge;
    engine::Ref<UIControl> uIControl;
    engine::Ref<AddressableAudioSource> audioSource;
    engine::Ref<CanvasControl> canvasControl;
    engine::Ref<CameraControl> cameraControl;

    Chart chart;
    // Judgement units: one per note, two per hold.
    int allComboNum = 0;
    // Units inside challenge time; -1 until the judging has counted them.
    int challengeTimeComboNum = -1;
    std::string songId;
    float speed = 0;
    // Seconds, as the clock uses it.
    float offset = 0;
    float judgeTime = 0;
    float maxPerfectJudgeTimeInChallengeTime = 0;
    float normalPerfectJudgeTimeInChallengeTime = 0;
    float badTime = 0;
    // Beats.
    float nowTime = 0;
    // Seconds of level time.
    float nowRealTime = 0;
    bool challengeCompletely = false;
    bool inChallengeTime = false;
    bool loadOver = false;
    bool levelBegan = false;
    bool levelOver = false;
    bool crashed = false;
    // World units.
    float sceneWidth = 0;
};

}  // namespace InLevel

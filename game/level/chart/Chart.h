#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace InLevel {

// The record tree of one chart: one difficulty of one song. Plain data, read from the chart's JSON text
// (ChartReader) and not changed by the level, except by Mirror before the level is built.
//
// Times are beats unless said otherwise; horizontal positions are fractions of the scene width; a floor
// position is a distance along a canvas's scroll axis.

struct Theme {
    // 0 the background masks, 1 the notes, 2 the play interface and the hit effects.
    std::vector<engine::Color32> colorsList{{255, 255, 255, 255}, {0, 192, 255, 255}, {0, 192, 255, 255}};
};

struct ChallengeTime {
    float checkPoint = 0;
    float start = 0;
    float end = 0;
    // Seconds of the theme transition at entry and exit.
    float transTime = 0.5f;

    bool IsActiveAt(float time) const { return start <= time && time < end; }
};

// One key of a key list. In the tempo map `value` is the tempo multiplier and `floorPosition` the real
// time in seconds of the key's beat; in a canvas's speed keys they are the floor speed and the floor
// position reached at the key; in x and scale keys `floorPosition` is not read.
struct KeyPoint {
    float time = 0;
    float value = 0;
    // Ease id (EaseType) shaping the change from this key to the next.
    int easeType = 0;
    float floorPosition = 0;
};

struct CanvasMove {
    int index = 0;
    std::vector<KeyPoint> xPositionKeyPoints{KeyPoint{0, 0, 0, 0}};
    std::vector<KeyPoint> speedKeyPoints{KeyPoint{0, 1, 0, 0}};
};

struct CameraMove {
    std::vector<KeyPoint> scaleKeyPoints{KeyPoint{0, 1, 0, 0}};
    std::vector<KeyPoint> xPositionKeyPoints{KeyPoint{0, 0, 0, 0}};
};

struct LinePoint {
    float time = 0;
    float xPosition = 0;
    engine::Color32 color{0, 0, 0, 255};
    // Shapes the horizontal course of the segment that starts at this point.
    int easeType = 0;
    int canvasIndex = 0;
    float floorPosition = 0;
};

enum class NoteType : int { Tap = 0, Drag = 1, Hold = 2 };

struct Note {
    // NoteType as stored.
    int type = 0;
    float time = 0;
    float floorPosition = 0;
    // A hold's end: [0] end time, [1] end canvas (integer part of value + 0.5), [2] end floor position.
    // Other notes carry nothing the level reads.
    std::vector<float> otherInformations;

    bool IsHold() const { return type == static_cast<int>(NoteType::Hold); }
};

// From this key to the next the colour runs from startColor to endColor; after the last key it stays at
// that key's startColor.
struct ColorKeyPoint {
    engine::Color32 startColor{0, 0, 0, 255};
    engine::Color32 endColor{0, 0, 0, 255};
    float time = 0;
};

struct Line {
    std::vector<LinePoint> linePoints;
    std::vector<Note> notes;
    std::vector<ColorKeyPoint> judgeRingColor;
    std::vector<ColorKeyPoint> lineColor;
};

struct Chart {
    int fileVersion = 0;
    std::optional<std::string> songsName;
    // [0] the base theme; [k + 1] the theme of challenge time k.
    std::vector<Theme> themes{Theme{}, Theme{}};
    std::vector<ChallengeTime> challengeTimes{ChallengeTime{}};
    // Base tempo in beats per minute.
    float bPM = 0;
    std::vector<KeyPoint> bpmShifts{KeyPoint{0, 1, 0, 0}};
    // Not read by the level: the timing offset is the player's setting.
    float offset = 0;
    std::vector<Line> lines;
    std::vector<CanvasMove> canvasMoves{CanvasMove{}};
    CameraMove cameraMove;

    // Mirrors the play field: negates every line point's x and the value of every x key of the canvases
    // and the camera. Applying it twice restores the chart.
    void Mirror();
};

}  // namespace InLevel

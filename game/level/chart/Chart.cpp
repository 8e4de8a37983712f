/*
 * Flips a chart left to right in place by changing signs only, so times, eases, floor positions
 * and the camera's scale keys stay as they were.
 */
#include "game/level/chart/Chart.h"

namespace InLevel {
namespace {

void NegateValues(std::vector<KeyPoint>& keys) {
    for (KeyPoint& key : keys)
        key.value = -key.value;
}

}  // namespace

void Chart::Mirror() {
    for (Line& line : lines) {
        for (LinePoint& point : line.linePoints)
            point.xPosition = -point.xPosition;
    }
    for (CanvasMove& canvas : canvasMoves)
        NegateValues(canvas.xPositionKeyPoints);
    NegateValues(cameraMove.xPositionKeyPoints);
}

}  // namespace InLevel

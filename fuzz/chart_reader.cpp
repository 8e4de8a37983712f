/*
 * Reads a chart from the fuzzer's bytes and, when it is accepted, checks it against the reader's
 * own rules, then against the index and number checks of CheckPlayable, then by a round trip
 * through Write and Read. The text of the first write is the reference: the chart read back and
 * the chart mirrored twice must both write to that same text.
 */
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/FuzzContract.h"
#include "game/level/chart/ChartReader.h"

using engine::fuzz::Require;
using InLevel::Chart;
using InLevel::ChartReader;

namespace {

// Rejects NaN and infinity in the time, value or floor position of a key; an empty list passes, so
// callers that need keys test for them separately.
bool Finite(const std::vector<InLevel::KeyPoint>& keys) {
    for (const auto& key : keys) {
        if (!std::isfinite(key.time) || !std::isfinite(key.value) || !std::isfinite(key.floorPosition))
            return false;
    }
    return true;
}

// What the level indexes with the chart's numbers stays inside the chart.
void CheckPlayable(const Chart& chart) {
    for (const auto& theme : chart.themes)
        Require(theme.colorsList.size() >= 3, "every theme has its three colours");
    Require(std::isfinite(chart.bPM) && std::isfinite(chart.offset), "tempo and offset are finite");
    Require(Finite(chart.bpmShifts), "tempo keys are finite");
    for (std::size_t i = 0; i < chart.canvasMoves.size(); ++i) {
        const auto& canvas = chart.canvasMoves[i];
        // With the index equal to the list position, a canvas number can be used directly as a
        // subscript into canvasMoves.
        Require(canvas.index == static_cast<int>(i), "canvases are numbered in list order");
        Require(!canvas.speedKeyPoints.empty() && !canvas.xPositionKeyPoints.empty(), "canvases have keys");
        Require(Finite(canvas.speedKeyPoints) && Finite(canvas.xPositionKeyPoints), "canvas keys are finite");
    }
    Require(!chart.cameraMove.scaleKeyPoints.empty() && !chart.cameraMove.xPositionKeyPoints.empty(),
            "the camera has keys");
    for (const auto& line : chart.lines) {
        for (const auto& point : line.linePoints) {
            Require(point.canvasIndex >= 0 &&
                        static_cast<std::size_t>(point.canvasIndex) < chart.canvasMoves.size(),
                    "every line point lies on a canvas");
        }
        for (const auto& note : line.notes) {
            Require(note.type >= 0 && note.type <= 2, "every note is a tap, drag or hold");
            if (note.IsHold()) {
                Require(note.otherInformations.size() >= 3, "a hold has its end");
                // Adding a half before truncating rounds to the nearest canvas: 1.4 gives 1 and
                // 1.5 gives 2. Truncation goes towards zero, so -1.2 becomes -0.7 and then 0,
                // which passes, while -1.5 gives -1 and fails.
                const auto canvas = static_cast<long long>(std::trunc(note.otherInformations[1] + 0.5));
                Require(canvas >= 0 && static_cast<std::size_t>(canvas) < chart.canvasMoves.size(),
                        "a hold ends on a canvas");
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view json(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto chart = ChartReader::Read(json, error);
    if (!chart) {
        Require(!error.empty(), "a refused chart says why");
        return 0;
    }
    Require(error.empty(), "an accepted chart has no error");
    Require(ChartReader::FindProblem(*chart).empty(), "an accepted chart keeps the level's rules");
    CheckPlayable(*chart);

    // A chart we accepted is one we can write and read back unchanged.
    const std::string written = ChartReader::Write(*chart);
    auto again = ChartReader::Read(written, error);
    Require(again.has_value(), "a written chart reads back");
    Require(ChartReader::Write(*again) == written, "a chart survives writing unchanged");

    // Mirror changes the chart in place, so this runs after the round trip, which needs the chart
    // as it was read.
    chart->Mirror();
    chart->Mirror();
    Require(ChartReader::Write(*chart) == written, "mirroring twice restores the chart");
    return 0;
}

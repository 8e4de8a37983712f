/*
 * Turns a chart's JSON text into the record tree and back, and refuses a tree that breaks the
 * level's rules. The JsonFields overloads pair JSON names with members, from Chart down to single
 * keys. Read parses within its limits first and only then hands the filled tree to FindProblem,
 * whose helpers return a text naming the faulty place, or an empty text when there is none. Later
 * steps run only while that text is still empty, so the first problem found is the one reported.
 */
#include "game/level/chart/ChartReader.h"

#include <cmath>
#include <vector>

#include "engine/content/JsonRecord.h"

namespace InLevel {

// The overloads stay in the records' own namespace, outside the unnamed one below, where
// argument-dependent lookup from a template in another namespace can find them. Each string is the
// name used in the JSON text: renaming a member leaves the format alone, changing a string does
// not.
template <class Visit>
void JsonFields(Visit& visit, Theme& theme) {
    visit("colorsList", theme.colorsList);
}

template <class Visit>
void JsonFields(Visit& visit, ChallengeTime& span) {
    visit("checkPoint", span.checkPoint);
    visit("start", span.start);
    visit("end", span.end);
    visit("transTime", span.transTime);
}

template <class Visit>
void JsonFields(Visit& visit, KeyPoint& key) {
    visit("time", key.time);
    visit("value", key.value);
    visit("easeType", key.easeType);
    visit("floorPosition", key.floorPosition);
}

template <class Visit>
void JsonFields(Visit& visit, CanvasMove& canvas) {
    visit("index", canvas.index);
    visit("xPositionKeyPoints", canvas.xPositionKeyPoints);
    visit("speedKeyPoints", canvas.speedKeyPoints);
}

template <class Visit>
void JsonFields(Visit& visit, CameraMove& camera) {
    visit("scaleKeyPoints", camera.scaleKeyPoints);
    visit("xPositionKeyPoints", camera.xPositionKeyPoints);
}

template <class Visit>
void JsonFields(Visit& visit, LinePoint& point) {
    visit("time", point.time);
    visit("xPosition", point.xPosition);
    visit("color", point.color);
    visit("easeType", point.easeType);
    visit("canvasIndex", point.canvasIndex);
    visit("floorPosition", point.floorPosition);
}

template <class Visit>
void JsonFields(Visit& visit, Note& note) {
    visit("type", note.type);
    visit("time", note.time);
    visit("floorPosition", note.floorPosition);
    visit("otherInformations", note.otherInformations);
}

template <class Visit>
void JsonFields(Visit& visit, ColorKeyPoint& key) {
    visit("startColor", key.startColor);
    visit("endColor", key.endColor);
    visit("time", key.time);
}

template <class Visit>
void JsonFields(Visit& visit, Line& line) {
    visit("linePoints", line.linePoints);
    visit("notes", line.notes);
    visit("judgeRingColor", line.judgeRingColor);
    visit("lineColor", line.lineColor);
}

template <class Visit>
void JsonFields(Visit& visit, Chart& chart) {
    visit("fileVersion", chart.fileVersion);
    visit("songsName", chart.songsName);
    visit("themes", chart.themes);
    visit("challengeTimes", chart.challengeTimes);
    visit("bPM", chart.bPM);
    visit("bpmShifts", chart.bpmShifts);
    visit("offset", chart.offset);
    visit("lines", chart.lines);
    visit("canvasMoves", chart.canvasMoves);
    visit("cameraMove", chart.cameraMove);
}

namespace {

constexpr std::size_t kThemeColours = 3;
constexpr std::size_t kHoldValues = 3;

// Calls chain into a full path: Index("lines", 0), then ".notes" appended and Index again with 2,
// gives "lines[0].notes[2]".
std::string Index(const std::string& list, std::size_t i) {
    return list + "[" + std::to_string(i) + "]";
}

// The first position whose time is below the one before it, or none.
template <class T, class Time>
std::optional<std::size_t> FirstDescent(const std::vector<T>& items, Time time) {
    // Starting at 1 lets empty and one-entry lists pass, and the strict comparison lets equal
    // times stand side by side: times 0, 2, 2, 1 give position 3.
    for (std::size_t i = 1; i < items.size(); ++i) {
        if (time(items[i]) < time(items[i - 1]))
            return i;
    }
    return std::nullopt;
}

template <class T, class Time>
std::string OrderProblem(const std::vector<T>& items, const std::string& name, Time time) {
    if (auto i = FirstDescent(items, time))
        return Index(name, *i) + " comes before the entry ahead of it";
    return {};
}

std::string KeyListProblem(const std::vector<KeyPoint>& keys, const std::string& name, bool needsKey) {
    // The order check finds nothing wrong with an empty list, so emptiness needs its own test.
    if (needsKey && keys.empty())
        return name + " has no key";
    return OrderProblem(keys, name, [](const KeyPoint& key) { return key.time; });
}

// A canvas given as a float is the integer part of value + 0.5, as the level takes it.
bool NamesCanvas(double value, std::size_t canvasCount) {
    // A value of 1 gives trunc(1.5) = 1, 0.5 already gives 1, and -0.6 gives trunc(-0.1), which
    // counts as canvas 0. The bounds are compared as doubles, so a huge value is refused without
    // converting it to an integer type that could not hold it, and a NaN fails both comparisons.
    const double canvas = std::trunc(value + 0.5);
    return canvas >= 0 && canvas < static_cast<double>(canvasCount);
}

std::string NoteProblem(const Note& note, const std::string& name, std::size_t canvasCount) {
    if (note.type < static_cast<int>(NoteType::Tap) || note.type > static_cast<int>(NoteType::Hold))
        return name + ".type " + std::to_string(note.type) + " is not a tap (0), drag (1) or hold (2)";
    if (!note.IsHold())
        return {};
    // Must come before the reads of elements 0 and 1 below.
    if (note.otherInformations.size() < kHoldValues)
        return name + " is a hold without its end time, end canvas and end floor position";
    // Written as a negation so that a NaN end time, for which every comparison is false, is
    // refused as well.
    if (!(note.otherInformations[0] > note.time))
        return name + " is a hold that ends no later than it starts";
    if (!NamesCanvas(note.otherInformations[1], canvasCount))
        return name + " is a hold that ends on a canvas that does not exist";
    return {};
}

std::string LineProblem(const Line& line, const std::string& name, std::size_t canvasCount) {
    auto byTime = [](const auto& item) { return item.time; };
    for (std::size_t i = 0; i < line.linePoints.size(); ++i) {
        const int canvas = line.linePoints[i].canvasIndex;
        if (canvas < 0 || static_cast<std::size_t>(canvas) >= canvasCount)
            return Index(name + ".linePoints", i) + " lies on canvas " + std::to_string(canvas) +
                   ", which does not exist";
    }
    std::string problem = OrderProblem(line.linePoints, name + ".linePoints", byTime);
    if (problem.empty())
        problem = OrderProblem(line.judgeRingColor, name + ".judgeRingColor", byTime);
    if (problem.empty())
        problem = OrderProblem(line.lineColor, name + ".lineColor", byTime);
    // Notes are checked one at a time, with no order demanded among them.
    for (std::size_t i = 0; i < line.notes.size() && problem.empty(); ++i)
        problem = NoteProblem(line.notes[i], Index(name + ".notes", i), canvasCount);
    return problem;
}

}  // namespace

std::optional<Chart> ChartReader::Read(std::string_view json, std::string& error) {
    Chart chart;
    engine::content::JsonReadLimits limits;
    limits.maxTextBytes = kMaxTextBytes;
    limits.maxListEntries = kMaxListEntries;
    if (!engine::content::ReadJsonRecord(json, chart, error, limits))
        return std::nullopt;
    // Replaces whatever the caller left in error, so error is empty whenever a chart is returned.
    error = FindProblem(chart);
    if (!error.empty())
        return std::nullopt;
    return chart;
}

std::string ChartReader::FindProblem(const Chart& chart) {
    for (std::size_t i = 0; i < chart.themes.size(); ++i) {
        if (chart.themes[i].colorsList.size() < kThemeColours)
            return Index("themes", i) + ".colorsList has fewer than 3 colours";
    }
    std::string problem = OrderProblem(chart.challengeTimes, "challengeTimes",
                                       [](const ChallengeTime& span) { return span.start; });
    // The tempo map alone among the key lists may be empty, because TempoMap then falls back to
    // the base tempo.
    if (problem.empty())
        problem = KeyListProblem(chart.bpmShifts, "bpmShifts", false);
    for (std::size_t i = 0; i < chart.canvasMoves.size() && problem.empty(); ++i) {
        const CanvasMove& canvas = chart.canvasMoves[i];
        const std::string name = Index("canvasMoves", i);
        // Once index equals position, a canvas number doubles as a position in canvasMoves, which
        // is why the lines below need only the list's size to check theirs.
        if (canvas.index != static_cast<int>(i))
            return name + ".index is " + std::to_string(canvas.index) +
                   "; canvases are numbered in list order";
        problem = KeyListProblem(canvas.xPositionKeyPoints, name + ".xPositionKeyPoints", true);
        if (problem.empty())
            problem = KeyListProblem(canvas.speedKeyPoints, name + ".speedKeyPoints", true);
    }
    if (problem.empty())
        problem = KeyListProblem(chart.cameraMove.scaleKeyPoints, "cameraMove.scaleKeyPoints", true);
    if (problem.empty())
        problem = KeyListProblem(chart.cameraMove.xPositionKeyPoints, "cameraMove.xPositionKeyPoints", true);
    for (std::size_t i = 0; i < chart.lines.size() && problem.empty(); ++i)
        problem = LineProblem(chart.lines[i], Index("lines", i), chart.canvasMoves.size());
    return problem;
}

std::string ChartReader::Write(const Chart& chart) {
    return engine::content::WriteJsonRecord(chart);
}

}  // namespace InLevel

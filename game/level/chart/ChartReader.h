#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "game/level/chart/Chart.h"

namespace InLevel {

// Reads a chart's JSON text into a Chart. Charts are downloaded, so the text is checked on the way in:
// besides the JSON itself (a field of the wrong type, a number a float cannot hold, an oversized text
// or list), a chart that breaks what the level relies on is refused rather than repaired, because a
// guessed repair would play a different chart than its author wrote. Refused are: a theme with fewer
// than three colours, canvases not numbered 0, 1, 2 ... in list order, an empty key list of a canvas
// or of the camera, a key, point or colour-key list (or the challenge times) out of ascending order, a
// line point on a canvas that does not exist, a note type other than tap, drag and hold, and a hold
// without its three end values, ending no later than it starts or on a canvas that does not exist.
// Any thread; no state.
class ChartReader {
public:
    // A real chart of a few thousand notes takes well under a megabyte; the bounds only stop a hostile
    // text from costing the level select much memory or time.
    static constexpr std::size_t kMaxTextBytes = std::size_t{8} << 20;
    static constexpr std::size_t kMaxListEntries = std::size_t{1} << 16;

    // The chart, or none with `error` saying what is wrong and where ("lines[0].notes[2].time is not a
    // number").
    static std::optional<Chart> Read(std::string_view json, std::string& error);

    // The first broken rule of the list above, or empty when the chart keeps them all.
    static std::string FindProblem(const Chart& chart);

    // The chart as JSON text with every field, in the order Read takes them.
    static std::string Write(const Chart& chart);
};

}  // namespace InLevel

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "engine/content/Manifest.h"
#include "game/level/chart/ChartReader.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using engine::content::ContentType;
using engine::content::Manifest;

// Every chart the build put into the demo pack reads with the game's reader, and the set of them has
// what a demo needs: several difficulties of one song, the tempo change of the song that has one, and
// lines, taps, drags and holds in every chart.
TEST(DemoCharts, EveryChartOfTheBuiltPackReads) {
    const fs::path pack = QUORVEL_CONTENT_DIR;
    std::string error;
    const auto manifest = Manifest::Load(pack / "manifest.json", error);
    ASSERT_TRUE(manifest) << error;

    std::map<std::string, int> chartsPerSong;
    int read = 0;
    for (const auto& entry : manifest->Entries()) {
        if (entry.type != ContentType::Text || !entry.file.starts_with("charts/"))
            continue;
        SCOPED_TRACE(entry.key);
        const auto chart = InLevel::ChartReader::Read(test_support::ReadFile(pack / entry.file), error);
        ASSERT_TRUE(chart) << error;
        ++read;
        const std::string song = entry.key.substr(0, entry.key.rfind('.'));
        ++chartsPerSong[song];

        EXPECT_GT(chart->bPM, 0);
        ASSERT_FALSE(chart->bpmShifts.empty());
        if (song == "demo.tidal") {
            ASSERT_EQ(chart->bpmShifts.size(), 2u) << "100 BPM, then 140 from beat 64";
            EXPECT_EQ(chart->bPM, 100);
            EXPECT_EQ(chart->bpmShifts[1].time, 64);
            EXPECT_FLOAT_EQ(chart->bpmShifts[1].value, 1.4f);
            EXPECT_FLOAT_EQ(chart->bpmShifts[1].floorPosition, 38.4f);
        }
        EXPECT_GE(chart->lines.size(), 2u);
        int kinds[3] = {0, 0, 0};
        for (const auto& line : chart->lines) {
            EXPECT_GE(line.linePoints.size(), 2u);
            for (const auto& note : line.notes)
                ++kinds[note.type];
        }
        EXPECT_GT(kinds[0], 20) << "taps";
        EXPECT_GT(kinds[1], 0) << "drags";
        EXPECT_GT(kinds[2], 0) << "holds";
        EXPECT_FALSE(chart->challengeTimes.empty());
    }
    EXPECT_EQ(chartsPerSong.size(), 3u) << "a chart for each demo song";
    int most = 0;
    for (const auto& [song, count] : chartsPerSong)
        most = std::max(most, count);
    EXPECT_GE(most, 2);
    EXPECT_GE(read, 4);
}

}  // namespace

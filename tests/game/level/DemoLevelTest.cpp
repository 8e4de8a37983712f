/*
 * Builds the level scene from the charts of the built demo pack and checks the result against the
 * chart data. The charts and the song bank are looked up by key in the pack's manifest. One
 * parameterized test builds the scene for a chart, steps a single frame and compares canvases,
 * line segments, notes, combo count and judge order with counts and times it works out itself. A
 * second test serves the real song, steps until it plays and compares the level clock with the
 * song clock.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "engine/content/Manifest.h"
#include "game/level/LineInformation.h"
#include "game/level/LinesGroupInformation.h"
#include "game/level/NoteInformation.h"
#include "tests/game/level/LevelSceneFixture.h"
#include "tests/support/TempDir.h"

namespace leveltest {
namespace {

namespace fs = std::filesystem;
using engine::content::Manifest;

struct DemoChart {
    const char* key;
    const char* songId;
};

// Every chart of the demo pack, and the song it is played to.
const DemoChart kDemoCharts[] = {{"demo.aurora.EZ", "demo.aurora"}, {"demo.aurora.HD", "demo.aurora"},
                                 {"demo.aurora.IN", "demo.aurora"}, {"demo.ember.EZ", "demo.ember"},
                                 {"demo.ember.HD", "demo.ember"},   {"demo.tidal.EZ", "demo.tidal"},
                                 {"demo.tidal.HD", "demo.tidal"}};

// Seconds of a beat of the demo songs, worked out from their tempos: tidal runs at 100 BPM and at 140
// from beat 64 (38.4 s); the others keep one tempo.
double DemoSeconds(const std::string& songId, float bpm, double beat) {
    // The two branches meet at beat 64, since 64 * 0.6 = 38.4. Beat 99 gives 38.4 + 35 * 60 / 140
    // = 53.4 s. The bpm argument has no effect for this song.
    if (songId == "demo.tidal")
        return beat < 64 ? beat * 0.6 : 38.4 + (beat - 64) * 60.0 / 140.0;
    return beat * 60.0 / bpm;
}

class DemoLevel : public LevelSceneFixture {
protected:
    DemoLevel() : pack_(QUORVEL_CONTENT_DIR) {
        std::string error;
        // A fatal ASSERT returns from the function, which a constructor does not allow, so a
        // failed load is reported with EXPECT and leaves manifest_ empty. PackFile checks for that
        // before it uses the manifest.
        manifest_ = Manifest::Load(pack_ / "manifest.json", error);
        EXPECT_TRUE(manifest_) << error;
    }

    // Returns the bytes of the entry's file, or an empty string after a reported failure when the
    // manifest or the key is missing.
    std::string PackFile(const std::string& key) {
        const auto* entry = manifest_ ? manifest_->Find(key) : nullptr;
        EXPECT_TRUE(entry) << key << " is not in the demo pack";
        return entry ? test_support::ReadFile(pack_ / entry->file) : std::string();
    }

    // The pack's sound bank of the song, served under its key.
    void ServePackSong(const std::string& songId) {
        const std::string bytes = PackFile(InLevel::LevelControl::SongClipKey(songId));
        ServeSong(songId, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    }

    fs::path pack_;
    std::optional<Manifest> manifest_;
};

class DemoLevelCharts : public DemoLevel, public testing::WithParamInterface<DemoChart> {};

TEST_P(DemoLevelCharts, BuildsCanvasesLinesNotesAndJudgeOrder) {
    const DemoChart& demo = GetParam();
    const InLevel::Chart chart = ReadChart(PackFile(demo.key));
    Controller(chart, demo.songId);
    LevelScene s = BuildScene();
    // One frame has to be enough to finish the load. If it is not, the test stops here with the
    // builder's error, because the counts below would mean nothing.
    runner_.Step();
    ASSERT_TRUE(s.info->loadOver) << s.builder->BuildError();
    EXPECT_TRUE(manifest_->Find(s.song->clipKey)) << s.song->clipKey;

    EXPECT_EQ(s.canvases->canvasTransforms.size(), chart.canvasMoves.size());
    ASSERT_EQ(s.lines->lineGroups.size(), chart.lines.size());
    int notes = 0;
    int holds = 0;
    for (std::size_t l = 0; l < chart.lines.size(); ++l) {
        const InLevel::Line& line = chart.lines[l];
        // Every canvas is listed once, so each pair of points makes one segment.
        EXPECT_EQ(s.lines->lineGroups[l]->lines.size(), line.linePoints.size() - 1);
        for (const InLevel::Note& note : line.notes) {
            // A note earlier than its line's first point has no line to sit on, so the built level
            // is expected to leave it out of the notes and the combo.
            if (note.time < line.linePoints.front().time)
                continue;
            ++notes;
            holds += note.IsHold() ? 1 : 0;
        }
    }
    EXPECT_EQ(s.notes->allNotes.size(), static_cast<std::size_t>(notes));
    EXPECT_EQ(s.holds->holdNotes.size(), static_cast<std::size_t>(holds));
    // A hold counts twice towards the combo: 10 notes of which 3 are holds give 13.
    EXPECT_EQ(s.info->allComboNum, notes + holds);

    const auto& judged = s.judging->notes;
    ASSERT_EQ(judged.size(), static_cast<std::size_t>(notes));
    for (std::size_t i = 0; i < judged.size(); ++i) {
        const InLevel::Note& note = judged[i]->noteData;
        EXPECT_NEAR(judged[i]->realTime, DemoSeconds(demo.songId, chart.bPM, note.time), 1e-4) << i;
        if (note.IsHold()) {
            // For a hold, the first entry of otherInformations is the beat at which it ends, so it
            // goes through the same beat to seconds conversion as the start.
            EXPECT_NEAR(judged[i]->holdEndRealTime,
                        DemoSeconds(demo.songId, chart.bPM, note.otherInformations[0]), 1e-4);
        }
        if (i == 0)
            continue;
        const InLevel::Note& before = judged[i - 1]->noteData;
        ASSERT_LE(before.time, note.time + 1e-6f) << "ascending at " << i;
        // Beats closer than 1e-6 count as the same time. Within such a group the holds must come
        // last, so a hold directly followed by another kind of note is an error.
        if (std::fabs(before.time - note.time) < 1e-6f) {
            EXPECT_FALSE(before.IsHold() && !note.IsHold()) << "a hold before a tap of its time at " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Pack, DemoLevelCharts, testing::ValuesIn(kDemoCharts),
                         [](const testing::TestParamInfo<DemoChart>& info) {
                             std::string name = info.param.key;
                             // GoogleTest accepts only letters, digits and underscores in
                             // parameter names, so demo.aurora.EZ becomes demo_aurora_EZ.
                             for (char& c : name)
                                 if (c == '.')
                                     c = '_';
                             return name;
                         });

// The level plays to the pack's own song: after the lead-in the level time is the song clock less the
// offset, and the chart time follows the song's tempo.
TEST_F(DemoLevel, PlaysToTheDemoSong) {
    ServePackSong("demo.tidal");
    const InLevel::Chart chart = ReadChart(PackFile("demo.tidal.HD"));
    Controller(chart, "demo.tidal");
    LevelScene s = BuildScene();
    // The tempo changes at 38.4 s, so a length above 40 shows that the real clip has loaded and
    // reaches past the change.
    ASSERT_TRUE(StepUntil([&] { return s.song->ClipLength() > 40; }))
        << "the song runs past its tempo change";
    ASSERT_TRUE(StepUntil([&] { return !s.clock->prepareToPlay && s.info->nowRealTime >= 1.5f; }));
    EXPECT_TRUE(s.clock->isPlaying);
    EXPECT_FALSE(s.info->levelOver);
    // Level time is song time less the offset, so adding the offset back must give the song clock,
    // within 0.05 s.
    const double songTime = s.clock->NowTime() + s.clock->Offset();
    EXPECT_NEAR(songTime, s.song->Time(), 0.05);
    // Before beat 64 a beat lasts 0.6 s, so 1.5 s of level time is beat 2.5. The division holds
    // only for this first stretch of the song.
    EXPECT_NEAR(s.info->nowTime, s.info->nowRealTime / 0.6, 1e-3);
}

}  // namespace
}  // namespace leveltest

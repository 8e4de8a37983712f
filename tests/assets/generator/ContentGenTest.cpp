/*
 * Runs the content generator as a separate program and checks the pack it writes, using the
 * manifest as the index to every file. The main test makes two runs side by side, one from a small
 * hand-made source folder and one from the real assets. It then passes the first run's manifest
 * and each song of its song list to the Expect helpers, which read the files back from disk with
 * independent decoders. Last, it compares the two manifests by hash. The smaller tests cover runs
 * that must fail, where what counts is a non-zero exit status.
 */
#include "DecodedAudio.h"

#include "engine/content/ImageCodec.h"
#include "engine/content/Manifest.h"
#include "engine/crypto/Hash.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <sndfile.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <future>

namespace {

namespace fs = std::filesystem;
using engine::content::ContentType;
using engine::content::Manifest;
using Json = nlohmann::json;

// Goes through the shell, so the paths are quoted to survive spaces. The text in extra is appended
// as it stands and must bring its own leading space, as in " --version 42". The result is the raw
// status of std::system, which callers compare with 0 and nothing else.
int RunGenerator(const fs::path& source, const fs::path& out, const std::string& extra = "") {
    const std::string command = std::string("\"") + QUORVEL_CONTENT_GEN + "\" --source \"" + source.string() +
                                "\" --out \"" + out.string() + "\"" + extra;
    return std::system(command.c_str());
}

std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
    const std::string text = test_support::ReadFile(path);
    return {text.begin(), text.end()};
}

// How much more the sound rises on the stated beats than a third of a beat later: a song whose beats
// do not follow its stated tempo map scores near 1.
double BeatClarity(const DecodedAudio& audio, const std::vector<double>& beatTimes, double beatSeconds) {
    // The hop is a fixed number of samples, so it lasts 10 ms at 44100 Hz; riseNear divides by the
    // file's own rate to find the right hop.
    constexpr std::size_t kHop = 441;  // 10 ms
    // The first difference of the signal weighs drums over the sustained bass and pads.
    std::vector<double> level;
    // Carried over from one hop to the next, so the first difference in a hop is taken against the
    // last sample before it and no false jump appears at the border.
    double previous = 0;
    // A last stretch shorter than a full hop is left out, since its energy would be divided by too
    // many samples.
    for (std::size_t start = 0; start + kHop <= audio.Frames(); start += kHop) {
        double energy = 0;
        for (std::size_t i = start; i < start + kHop; ++i) {
            // Frames are read as left and right pairs, so the audio has to be stereo.
            const double mono = 0.5 * (audio.interleaved[2 * i] + audio.interleaved[2 * i + 1]);
            energy += (mono - previous) * (mono - previous);
            previous = mono;
        }
        level.push_back(std::sqrt(energy / kHop));
    }
    // Finds the steepest hop-to-hop rise close to a time. The window runs from one hop before to
    // three after, which allows for rounding and for a drum hit that takes a moment to build. At
    // 0.5 s and 44100 Hz the centre is hop 50, so hops 49 to 53 are tried. Starting at 1 or later
    // keeps k - 1 in range, and a time past the end gives 0.
    auto riseNear = [&](double seconds) {
        const auto centre = static_cast<long>(seconds * audio.sampleRate / kHop);
        double best = 0;
        for (long k = std::max(1L, centre - 1); k <= centre + 3 && k < static_cast<long>(level.size()); ++k) {
            best =
                std::max(best, level[static_cast<std::size_t>(k)] - level[static_cast<std::size_t>(k - 1)]);
        }
        return best;
    };
    double on = 0, off = 0;
    for (double t : beatTimes) {
        on += riseNear(t);
        // The comparison point avoids the usual subdivisions of a beat. At 120 BPM it lies 0.185 s
        // after the beat, so the window covers hops 17 to 21, clear of the half beat at hop 25.
        off += riseNear(t + 0.37 * beatSeconds);
    }
    // With no rise at all off the beats the ratio cannot be formed, and a huge score stands in for
    // it.
    return off > 0 ? on / off : 1e9;
}

// Standard deviation of the brightness, taken as the root of the mean square less the squared
// mean, which needs just one pass over the pixels. An image half black and half white has a mean
// of 127.5 and a spread of 127.5.
double LuminanceSpread(const engine::Image& image) {
    double sum = 0, squares = 0;
    const double n = static_cast<double>(image.width) * image.height;
    for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
        const double y = 0.299 * image.rgba[i] + 0.587 * image.rgba[i + 1] + 0.114 * image.rgba[i + 2];
        sum += y;
        squares += y * y;
    }
    return std::sqrt(squares / n - (sum / n) * (sum / n));
}

// Average difference per byte, alpha included. Alpha that is equal in both images adds nothing but
// still counts in the divisor, so a difference of 40 in each colour channel comes to 30. The loop
// follows the size of a, so both images must have the same dimensions.
double MeanDifference(const engine::Image& a, const engine::Image& b) {
    double total = 0;
    for (std::size_t i = 0; i < a.rgba.size(); ++i)
        total += std::abs(a.rgba[i] - b.rgba[i]);
    return total / static_cast<double>(a.rgba.size());
}

void ExpectEveryEntryMatchesItsFile(const Manifest& manifest, const fs::path& pack) {
    for (const auto& entry : manifest.Entries()) {
        SCOPED_TRACE(entry.key);
        const auto path = pack / entry.file;
        // Stops here because file_size throws for a missing file. The assertion leaves this helper
        // only; the calling test carries on.
        ASSERT_TRUE(fs::is_regular_file(path));
        EXPECT_EQ(fs::file_size(path), entry.size);
        EXPECT_EQ(engine::crypto::Sha256Hex(ReadBytes(path)), entry.sha256);
    }
}

// Follows one song from the song list to its sound bank and pictures. Keys are built from the song
// id and then compared with the keys the song states, so both ways of reaching an asset must
// agree. A failed ASSERT ends the checks for this song, and the caller goes on to the next.
void ExpectSongIsComplete(const Manifest& manifest, const fs::path& pack, const Json& song) {
    const std::string id = song.at("id");
    SCOPED_TRACE(id);
    // The id is spliced into manifest keys and file names, so it is held to lower-case letters,
    // digits and dots.
    EXPECT_TRUE(!id.empty() &&
                id.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789.") == std::string::npos);
    EXPECT_FALSE(song.at("title").get<std::string>().empty());
    EXPECT_FALSE(song.at("artist").get<std::string>().empty());
    const double length = song.at("length");
    EXPECT_GE(length, 60);
    EXPECT_LE(length, 120);
    EXPECT_LT(song.at("previewStart").get<double>(), song.at("previewEnd").get<double>());
    EXPECT_LE(song.at("previewEnd").get<double>(), length);

    const auto* bank = manifest.Find("music/" + id + ".ogg");
    ASSERT_NE(bank, nullptr);
    EXPECT_EQ(song.at("soundBank"), bank->key);
    EXPECT_EQ(bank->type, ContentType::SoundBank);
    EXPECT_TRUE(bank->HasLabel("predownload"));

    auto audio = DecodeAudioFile(pack / bank->file);
    ASSERT_TRUE(audio);
    // libsndfile reports container and codec combined in one value, so this one comparison covers
    // both.
    EXPECT_EQ(audio->format, SF_FORMAT_OGG | SF_FORMAT_VORBIS);
    EXPECT_EQ(audio->channels, 2);
    EXPECT_NEAR(audio->Seconds(), length, 0.1);
    double peak = 0, energy = 0;
    for (float v : audio->interleaved) {
        peak = std::max(peak, static_cast<double>(std::abs(v)));
        energy += static_cast<double>(v) * v;
    }
    EXPECT_LT(peak, 1.0) << "no clipping";
    // Root mean square over the whole song; 0.05 is about -26 dB below full scale, so a nearly
    // silent render fails even if it has a few loud peaks.
    EXPECT_GT(std::sqrt(energy / static_cast<double>(audio->interleaved.size())), 0.05)
        << "audible throughout";

    // Beats from the stated tempo map, segment by segment, up to the end of the music (2 s of tail).
    struct Segment {
        double time, bpm;
    };
    std::vector<Segment> segments{{song.at("firstBeatTime").get<double>(), song.at("bpm").get<double>()}};
    for (const auto& change : song.at("tempoChanges"))
        segments.push_back({change.at("time"), change.at("bpm")});
    for (std::size_t s = 0; s < segments.size(); ++s) {
        // A segment lasts until the next one starts. The last stops 2.5 s before the end of the
        // file: for a 90 s song, at 87.5 s.
        const double end = s + 1 < segments.size() ? segments[s + 1].time : length - 2.5;
        const double beat = 60 / segments[s].bpm;
        std::vector<double> beats;
        // The small margin keeps summed rounding errors from adding the beat on which the next
        // segment starts. At 100 BPM from 0 to 38.4 s this gives beats 0 to 63; beat 64 belongs to
        // the next tempo.
        for (double t = segments[s].time; t < end - 1e-6; t += beat)
            beats.push_back(t);
        const double clarity = BeatClarity(*audio, beats, beat);
        // Scored for each segment on its own, so one wrong tempo cannot hide behind the others.
        EXPECT_GT(clarity, 5.0) << "tempo segment " << s << " at " << segments[s].bpm << " BPM";
    }

    const auto* low = manifest.Find("illustration." + id);
    const auto* high = manifest.Find("illustration." + id + ".HiRes");
    ASSERT_NE(low, nullptr);
    ASSERT_NE(high, nullptr);
    EXPECT_EQ(song.at("illustration"), low->key);
    EXPECT_EQ(song.at("illustrationHiRes"), high->key);
    EXPECT_EQ(low->type, ContentType::Sprite);
    EXPECT_EQ(high->type, ContentType::Sprite);
    EXPECT_TRUE(low->HasLabel("predownload"));
    std::string error;
    auto lowImage = engine::content::DecodePng(ReadBytes(pack / low->file), error);
    ASSERT_TRUE(lowImage) << error;
    auto highImage = engine::content::DecodePng(ReadBytes(pack / high->file), error);
    ASSERT_TRUE(highImage) << error;
    EXPECT_EQ(lowImage->width, 512);
    EXPECT_EQ(lowImage->height, 512);
    EXPECT_EQ(highImage->width, 1024);
    EXPECT_EQ(highImage->height, 1024);
    EXPECT_GT(LuminanceSpread(*lowImage), 15) << "an illustration should not be one flat colour";
}

// The song's charts are text assets keyed by chart id, whose tempo map is the one the song list states
// and whose notes fall on whole or half beats of it. Read with the JSON library alone, so that a mistake
// shared by the game's chart reader and the generator cannot hide here.
void ExpectChartsFollowTheSong(const Manifest& manifest, const fs::path& pack, const Json& song) {
    const std::string id = song.at("id");
    ASSERT_FALSE(song.at("charts").empty()) << id;
    for (const auto& info : song.at("charts")) {
        const std::string chartId = info.at("id");
        SCOPED_TRACE(chartId);
        // For a song "demo.aurora" and level "EZ" the chart id is "demo.aurora.EZ", which is also
        // its manifest key and its file name.
        EXPECT_EQ(chartId, id + "." + info.at("level").get<std::string>());
        const auto* entry = manifest.Find(chartId);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->type, ContentType::Text);
        EXPECT_EQ(entry->file, "charts/" + chartId + ".json");
        EXPECT_TRUE(entry->HasLabel("predownload"));
        const Json chart = Json::parse(test_support::ReadFile(pack / entry->file));

        const double bpm = chart.at("bPM");
        EXPECT_DOUBLE_EQ(bpm, song.at("bpm").get<double>());
        const Json& shifts = chart.at("bpmShifts");
        // The chart's list has one entry more than the song's, for the starting tempo at beat 0.
        // This must hold before the loop below, which pairs shift k with change k - 1 by index.
        ASSERT_EQ(shifts.size(), song.at("tempoChanges").size() + 1);
        EXPECT_EQ(shifts[0].at("time"), 0);
        EXPECT_EQ(shifts[0].at("value"), 1);
        EXPECT_EQ(shifts[0].at("floorPosition"), 0);
        for (std::size_t k = 1; k < shifts.size(); ++k) {
            const Json& change = song.at("tempoChanges")[k - 1];
            // In a shift, time is in beats, value is a factor on the chart's base tempo and
            // floorPosition is in seconds. A change from 100 to 140 BPM at beat 64 is stored as
            // 64, 1.4 and 38.4.
            EXPECT_DOUBLE_EQ(shifts[k].at("time").get<double>(), change.at("beat").get<double>());
            EXPECT_DOUBLE_EQ(bpm * shifts[k].at("value").get<double>(), change.at("bpm").get<double>());
            EXPECT_NEAR(shifts[k].at("floorPosition").get<double>(), change.at("time").get<double>(), 1e-9);
        }

        const double length = song.at("length");
        std::size_t notes = 0;
        for (const auto& line : chart.at("lines")) {
            for (const auto& note : line.at("notes")) {
                const double beat = note.at("time");
                // Beat 3.5 doubles to 7 and leaves 0, while 3.25 doubles to 6.5 and leaves 0.5.
                // The exact comparison works because halves have no rounding error in binary.
                EXPECT_EQ(std::fmod(beat * 2, 1.0), 0.0) << "beat " << beat;
                EXPECT_GE(beat, 0);
                ++notes;
            }
            const double lastPoint = line.at("linePoints").back().at("time");
            // Converts the line's last beat to seconds. The base tempo serves until the first
            // change; after that the last shift at or before the beat wins, so the shifts must be
            // in rising order. With the change above, beat 78 falls at 38.4 + 14 * 60 / 140 = 44.4
            // s.
            double seconds = lastPoint * 60 / bpm;
            for (std::size_t k = 1; k < shifts.size(); ++k) {
                if (lastPoint >= shifts[k].at("time").get<double>()) {
                    seconds = shifts[k].at("floorPosition").get<double>() +
                              (lastPoint - shifts[k].at("time").get<double>()) * 60 /
                                  (bpm * shifts[k].at("value").get<double>());
                }
            }
            EXPECT_NEAR(seconds, length - 2.5, 1e-3) << "the lines run to the end of the music";
        }
        EXPECT_GT(notes, 50u);
    }
}

// One run of the generator serves every check: it is the slow part.
TEST(ContentGen, BuildsACompleteDeterministicPack) {
    const test_support::TempDir source, out, again;
    source.Write("pack/charts/handwritten.EZ.json", R"({"bPM": 124})");
    source.Write(
        "pack/entries.json",
        R"({"entries": [{"key": "handwritten.EZ", "type": "text", "file": "charts/handwritten.EZ.json",
                               "labels": ["predownload"]}]})");
    // Runs alongside the first to save time. If an assertion below returns early, the future's
    // destructor still waits for the run, and the folder it writes to, declared earlier, is
    // removed only after that.
    auto second = std::async(std::launch::async,
                             [&] { return RunGenerator(QUORVEL_ASSETS_DIR, again.Path(), " --version 42"); });
    ASSERT_EQ(RunGenerator(source.Path(), out.Path()), 0);
    ASSERT_EQ(second.get(), 0);

    std::string error;
    auto manifest = Manifest::Load(out / "manifest.json", error);
    ASSERT_TRUE(manifest) << error;
    // Without --version the generator makes up a version of 16 hex digits; the second run shows
    // that a given one is used as it is.
    EXPECT_TRUE(manifest->Version().size() == 16 &&
                manifest->Version().find_first_not_of("0123456789abcdef") == std::string::npos)
        << manifest->Version();
    ExpectEveryEntryMatchesItsFile(*manifest, out.Path());

    const auto* songsEntry = manifest->Find("songs");
    ASSERT_NE(songsEntry, nullptr);
    EXPECT_EQ(songsEntry->type, ContentType::Data);
    EXPECT_TRUE(songsEntry->HasLabel("predownload_zh-Hant"));
    const auto songsBytes = ReadBytes(out / songsEntry->file);
    const Json songs = Json::parse(songsBytes.begin(), songsBytes.end()).at("songs");
    ASSERT_GE(songs.size(), 3u);
    int withTempoChange = 0;
    std::size_t charts = 0, mostCharts = 0;
    for (const auto& song : songs) {
        ExpectSongIsComplete(*manifest, out.Path(), song);
        ExpectChartsFollowTheSong(*manifest, out.Path(), song);
        withTempoChange += song.at("tempoChanges").empty() ? 0 : 1;
        charts += song.at("charts").size();
        mostCharts = std::max(mostCharts, song.at("charts").size());
    }
    EXPECT_GE(withTempoChange, 1);
    EXPECT_GE(mostCharts, 2u) << "one song offers at least two difficulties";
    // Each song brings its sound bank and its low-resolution picture, then come all the charts and
    // the hand-written one. Three songs with four charts in total make 6 + 4 + 1 = 11, which
    // leaves no place for the HiRes pictures or the song list.
    EXPECT_EQ(manifest->FindByLabel("predownload").size(), 2 * songs.size() + charts + 1);

    std::vector<engine::Image> art;
    for (const auto& song : songs) {
        art.push_back(*engine::content::DecodePng(
            ReadBytes(out / manifest->Find("illustration." + song.at("id").get<std::string>())->file),
            error));
    }
    // Compares each pair once, so that no two songs share nearly the same picture.
    for (std::size_t i = 0; i < art.size(); ++i) {
        for (std::size_t j = i + 1; j < art.size(); ++j)
            EXPECT_GT(MeanDifference(art[i], art[j]), 20) << i << " " << j;
    }

    const auto* chart = manifest->Find("handwritten.EZ");
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->type, ContentType::Text);
    EXPECT_EQ(chart->file, "charts/handwritten.EZ.json");
    EXPECT_TRUE(chart->HasLabel("predownload"));
    // Declared files are copied byte for byte, and the source's pack folder corresponds to the
    // root of the output.
    EXPECT_EQ(ReadBytes(out / chart->file), ReadBytes(source / "pack" / chart->file));

    // The second run, from the real assets folder, must have made the very same generated files.
    auto other = Manifest::Load(again / "manifest.json", error);
    ASSERT_TRUE(other) << error;
    EXPECT_EQ(other->Version(), "42");
    for (const auto& entry : manifest->Entries()) {
        // Exists in the first source folder only, so the second pack has nothing to compare it
        // with.
        if (entry.key == "handwritten.EZ")
            continue;
        const auto* same = other->Find(entry.key);
        ASSERT_NE(same, nullptr) << entry.key;
        EXPECT_EQ(same->sha256, entry.sha256) << entry.key;
        EXPECT_EQ(same->file, entry.file) << entry.key;
    }
}

// The stray file is not listed in entries.json, which makes the run fail. A manifest left by an
// earlier run must be gone afterwards, or the folder would still look like a finished pack.
TEST(ContentGen, ABrokenSidecarFailsWithoutAManifest) {
    const test_support::TempDir source, out;
    source.Write("pack/stray.json", "{}");
    source.Write("pack/entries.json", R"({"entries": []})");
    out.Write("manifest.json", "stale");
    EXPECT_NE(RunGenerator(source.Path(), out.Path()), 0);
    EXPECT_FALSE(fs::exists(out / "manifest.json"));
}

// The command gives --out but no --source; the redirect keeps the expected complaint out of the
// test log.
TEST(ContentGen, RefusesMissingArguments) {
    EXPECT_NE(
        std::system((std::string("\"") + QUORVEL_CONTENT_GEN + "\" --out /nonexistent 2>/dev/null").c_str()),
        0);
}

}  // namespace

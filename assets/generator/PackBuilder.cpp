/*
 * Builds the pack directory: songs with their pictures and charts, the song list, the files copied
 * from the source pack, and the manifest. MakeSong runs once per song on its own thread and keeps
 * its results in memory. BuildPack collects them in plan order, and Emit enters each file in the
 * manifest and writes it to disk, so the manifest is touched by one thread only. The manifest is
 * deleted first and saved last, so a build that fails in between leaves none behind.
 */
#include "PackBuilder.h"

#include "Composer.h"
#include "DemoCharts.h"
#include "Illustrations.h"
#include "OggWriter.h"
#include "PackSidecar.h"
#include "SongPlan.h"
#include "Synth.h"

#include "engine/content/FileBytes.h"
#include "engine/content/ImageCodec.h"
#include "engine/content/Manifest.h"
#include "engine/crypto/Hash.h"

#include <nlohmann/json.hpp>

#include <future>

namespace contentgen {
namespace {

using engine::content::ContentType;
using engine::content::Manifest;
using engine::content::ManifestEntry;
using Json = nlohmann::ordered_json;
using Bytes = std::vector<std::uint8_t>;

constexpr int kIllustrationSize = 512;
constexpr int kHiResIllustrationSize = 1024;
// About 110 kbit/s: clean enough for music, small enough for a pack of a few MB.
constexpr double kVorbisQuality = 0.3;
// Limit for each file read from the source pack: 64 MiB.
constexpr std::uint64_t kMaxPackFileBytes = 64ull << 20;

// A file waiting to be written: key is its name in the manifest, file its path below the output
// directory.
struct PackFile {
    std::string key;
    ContentType type;
    std::string file;
    std::vector<std::string> labels;
    Bytes bytes;
};

// A non-empty error means the song failed, and record and files are then incomplete.
struct SongOutput {
    Json record;
    std::vector<PackFile> files;
    std::string error;
};

std::optional<Bytes> Png(const engine::Image& image, std::string& error) {
    Bytes bytes;
    if (!engine::content::EncodePng(image, bytes, error))
        return std::nullopt;
    return bytes;
}

// Runs on a worker thread, so it writes no files and hands everything back by value, failures
// included.
SongOutput MakeSong(const SongPlan& plan, std::uint32_t serial) {
    SongOutput out;
    const ComposedSong song = Compose(plan);
    const auto samples = RenderSong(song.notes, song.tempo, song.frames, plan.seed);
    auto ogg = EncodeOggVorbis(samples, kSampleRate, kVorbisQuality, serial, out.error);
    if (!ogg)
        return out;
    auto low = Png(PaintIllustration(plan.art, kIllustrationSize), out.error);
    // The large picture is skipped when the small one failed, so testing high alone covers both
    // and the first error is kept.
    auto high = low ? Png(PaintIllustration(plan.art, kHiResIllustrationSize), out.error) : std::nullopt;
    if (!high)
        return out;

    out.files.push_back({SoundBankKey(plan.id),
                         ContentType::SoundBank,
                         "music/" + plan.id + ".ogg",
                         {kPredownloadLabel},
                         std::move(*ogg)});
    out.files.push_back({IllustrationKey(plan.id),
                         ContentType::Sprite,
                         "illustrations/" + plan.id + ".png",
                         {kPredownloadLabel},
                         std::move(*low)});
    // Unlike the song's other files, this one carries no label and so is not marked for
    // predownload.
    out.files.push_back({IllustrationHiResKey(plan.id),
                         ContentType::Sprite,
                         "illustrations/" + plan.id + ".HiRes.png",
                         {},
                         std::move(*high)});

    Json charts = Json::array();
    // The loop keeps the returned vector alive. Each chart goes to two places: its description
    // into the song's record, its JSON text into a file of its own.
    for (DemoChart& chart : MakeCharts(plan, song.tempo)) {
        charts.push_back({{"id", chart.id},
                          {"level", chart.difficultyClass},
                          {"difficulty", chart.difficulty},
                          {"designer", chart.designer}});
        out.files.push_back({chart.id,
                             ContentType::Text,
                             ChartFile(chart.id),
                             {kPredownloadLabel},
                             Bytes(chart.json.begin(), chart.json.end())});
    }

    Json changes = Json::array();
    const auto& segments = song.tempo.Segments();
    // Starts at 1 because the first segment's tempo is already the record's bpm. A song with a
    // steady tempo gets an empty list.
    for (std::size_t i = 1; i < segments.size(); ++i) {
        changes.push_back(
            {{"time", song.tempo.SegmentStart(i)}, {"beat", segments[i].beat}, {"bpm", segments[i].bpm}});
    }
    out.record = {{"id", plan.id},
                  {"title", plan.title},
                  {"artist", plan.artist},
                  {"bpm", segments.front().bpm},
                  {"beatsPerBar", 4},
                  {"firstBeatTime", 0.0},
                  {"tempoChanges", std::move(changes)},
                  {"length", static_cast<double>(song.frames) / kSampleRate},
                  {"previewStart", song.previewStart},
                  {"previewEnd", song.previewEnd},
                  {"soundBank", SoundBankKey(plan.id)},
                  {"illustration", IllustrationKey(plan.id)},
                  {"illustrationHiRes", IllustrationHiResKey(plan.id)},
                  {"charts", std::move(charts)}};
    return out;
}

// The manifest entry comes first, so a file that it refuses is not written.
bool Emit(Manifest& manifest, const std::filesystem::path& out, PackFile file, std::string& error) {
    // Copied because file.file is moved into the entry before the path is needed for writing. The
    // bytes are not moved, as they are used twice.
    const std::string name = file.file;
    if (!manifest.Add(ManifestEntry::Describing(std::move(file.key), file.type, std::move(file.file),
                                                std::move(file.labels), file.bytes),
                      error)) {
        return false;
    }
    return engine::content::WriteFileBytes(out / name, file.bytes, error);
}

// Changes whenever any entry does, so an update check sees a new catalogue.
std::string Digest(const Manifest& manifest) {
    // The line breaks keep neighbouring fields apart, so that moving a letter from one to the next
    // changes the text. The order of the entries counts too, which is one reason to add them in a
    // fixed order.
    std::string text;
    for (const auto& entry : manifest.Entries())
        text += entry.key + '\n' + entry.file + '\n' + entry.sha256 + '\n';
    // 16 hex digits keep 64 bits of the hash.
    return engine::crypto::Sha256Hex(text).substr(0, 16);
}

}  // namespace

// These functions are used for the manifest entries as well as the song records, which keeps the
// two in step.
std::string SoundBankKey(const std::string& songId) {
    return "music/" + songId + ".ogg";
}
std::string IllustrationKey(const std::string& songId) {
    return "illustration." + songId;
}
// For a song "abc" this gives "illustration.abc.HiRes".
std::string IllustrationHiResKey(const std::string& songId) {
    return IllustrationKey(songId) + ".HiRes";
}
std::string ChartFile(const std::string& chartId) {
    return "charts/" + chartId + ".json";
}

bool BuildPack(const PackOptions& options, std::string& error) {
    const auto manifestPath = options.out / "manifest.json";
    std::error_code ec;
    // A manifest that does not exist is no error here: ec is set only when an existing one cannot
    // be removed.
    std::filesystem::remove(manifestPath, ec);
    if (ec) {
        error = "cannot remove the old " + manifestPath.string() + ": " + ec.message();
        return false;
    }

    // Read before any song is made, so that a bad source pack fails at once and not after the slow
    // rendering.
    auto sidecar = ReadSidecar(options.source / "pack", error);
    if (!sidecar)
        return false;

    // Songs are independent, so they are made side by side; each one's output is fixed by its seed.
    const auto plans = DemoSongs();
    // The jobs hold references into plans, so plans must outlive them. Declared later, jobs is
    // destroyed first, and the future of an async task waits for its task on destruction.
    std::vector<std::future<SongOutput>> jobs;
    for (std::size_t i = 0; i < plans.size(); ++i) {
        // The serial depends only on the song's place in the list, so it differs between songs and
        // stays the same from build to build.
        jobs.push_back(std::async(std::launch::async, MakeSong, std::cref(plans[i]),
                                  static_cast<std::uint32_t>(0x51A0 + i)));
    }

    Manifest manifest;
    Json songList = Json::array();
    bool ok = true;
    // Results are taken in plan order, whichever song finishes first, so the manifest and song
    // list always come out in the same order. After a failure the loop still waits for the
    // remaining jobs but drops their output, so the first error is the one reported.
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        SongOutput song = jobs[i].get();
        if (!ok)
            continue;
        if (!song.error.empty()) {
            error = plans[i].id + ": " + song.error;
            ok = false;
            continue;
        }
        // Once one Emit fails, the short circuit skips the rest and leaves its error text alone.
        for (auto& file : song.files)
            ok = ok && Emit(manifest, options.out, std::move(file), error);
        songList.push_back(std::move(song.record));
    }
    if (!ok)
        return false;

    // Comes after the loop because it needs every song's record.
    const std::string songsText = Json{{"songs", std::move(songList)}}.dump(2) + "\n";
    if (!Emit(manifest, options.out,
              {kSongListKey,
               ContentType::Data,
               "data/songs.json",
               {kPredownloadLocaleLabel},
               Bytes(songsText.begin(), songsText.end())},
              error)) {
        return false;
    }

    for (auto& entry : *sidecar) {
        auto bytes =
            engine::content::ReadFileBytes(options.source / "pack" / entry.file, kMaxPackFileBytes, error);
        // Emit runs only if the read succeeded. The path is copied into the new entry while key
        // and labels are moved, because the error message below still needs it.
        if (!bytes ||
            !Emit(manifest, options.out,
                  {std::move(entry.key), entry.type, entry.file, std::move(entry.labels), std::move(*bytes)},
                  error)) {
            error = "pack/" + entry.file + ": " + error;
            return false;
        }
    }

    // The digest covers all entries, so it can be taken only after the last Emit. Saving follows,
    // which means a manifest on disk implies that each file it lists was written before it.
    manifest.SetVersion(options.version.empty() ? Digest(manifest) : options.version);
    return manifest.Save(manifestPath, error);
}

}  // namespace contentgen

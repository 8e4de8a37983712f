/*
 * Encodes stereo samples to Ogg Vorbis with libsndfile, which writes into a growing byte vector
 * through five callbacks instead of to disk. The callbacks share one MemoryFile, passed to them as
 * the user pointer. EncodeOggVorbis opens the encoder, feeds it in blocks and closes it, and only
 * then has SetOggSerial patch the pages, since closing writes the last of them. Each page's
 * checksum covers the serial number, so both change together.
 */
#include "OggWriter.h"

#include <sndfile.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace contentgen {
namespace {

// Stands in for an open file and must outlive the SNDFILE that uses it. The position may lie past
// the end.
struct MemoryFile {
    std::vector<std::uint8_t> bytes;
    sf_count_t position = 0;
};

sf_count_t Length(void* user) {
    return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes.size());
}

sf_count_t Seek(sf_count_t offset, int whence, void* user) {
    auto* file = static_cast<MemoryFile*>(user);
    // Any other whence counts from the start. A target before the start is refused and leaves the
    // position as it was.
    sf_count_t base = whence == SEEK_CUR ? file->position : whence == SEEK_END ? Length(user) : 0;
    if (base + offset < 0)
        return -1;
    file->position = base + offset;
    return file->position;
}

sf_count_t Read(void* out, sf_count_t count, void* user) {
    auto* file = static_cast<MemoryFile*>(user);
    // Zero rather than negative when the position lies past the end, so such a read returns 0
    // bytes.
    const sf_count_t available = std::max<sf_count_t>(0, Length(user) - file->position);
    const sf_count_t n = std::min(count, available);
    if (n > 0)
        std::memcpy(out, file->bytes.data() + file->position, static_cast<std::size_t>(n));
    file->position += n;
    return n;
}

sf_count_t Write(const void* data, sf_count_t count, void* user) {
    auto* file = static_cast<MemoryFile*>(user);
    // Grows the buffer only when the write passes its end, so going back to overwrite earlier
    // bytes cuts nothing off. With 100 bytes, 20 more written at position 90 make 110.
    const auto end = static_cast<std::size_t>(file->position + count);
    if (file->bytes.size() < end)
        file->bytes.resize(end);
    std::memcpy(file->bytes.data() + file->position, data, static_cast<std::size_t>(count));
    file->position += count;
    return count;
}

sf_count_t Tell(void* user) {
    return static_cast<MemoryFile*>(user)->position;
}

// Ogg's page checksum: CRC-32, polynomial 0x04C11DB7, not reflected, zero start.
std::uint32_t OggCrc(std::span<const std::uint8_t> data) {
    // Entry i is the checksum of the single byte i, which lets the loop below take a byte per step
    // instead of a bit. For i = 1 the bit reaches the top after seven shifts and the eighth leaves
    // 0x04C11DB7.
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t r = i << 24;
            for (int b = 0; b < 8; ++b)
                r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    std::uint32_t crc = 0;
    for (std::uint8_t byte : data)
        crc = (crc << 8) ^ table[((crc >> 24) ^ byte) & 0xFF];
    return crc;
}

// Ogg stores numbers low byte first whatever the machine's own order: 0x51A0 becomes A0 51 00 00.
void PutLittleEndian(std::uint8_t* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

// Works in place, page by page: if a later page is malformed, the earlier ones have already been
// changed.
bool SetOggSerial(std::vector<std::uint8_t>& ogg, std::uint32_t serial) {
    constexpr std::size_t kHeader = 27;
    std::size_t at = 0;
    while (at < ogg.size()) {
        // The length test comes first so that the other two never read past the end.
        if (ogg.size() - at < kHeader || std::memcmp(&ogg[at], "OggS", 4) != 0 || ogg[at + 4] != 0)
            return false;
        const std::size_t segments = ogg[at + 26];
        if (ogg.size() - at < kHeader + segments)
            return false;
        // The segment table follows the header, and its bytes add up to the body's length.
        // Segments of 255, 255 and 10 give 520, so the page takes 27 + 3 + 520 = 550 bytes.
        std::size_t body = 0;
        for (std::size_t i = 0; i < segments; ++i)
            body += ogg[at + kHeader + i];
        const std::size_t pageSize = kHeader + segments + body;
        if (ogg.size() - at < pageSize)
            return false;
        PutLittleEndian(&ogg[at + 14], serial);
        // The checksum is defined over the page with its own field set to zero, so the old value
        // has to be cleared first.
        PutLittleEndian(&ogg[at + 22], 0);
        PutLittleEndian(&ogg[at + 22], OggCrc({&ogg[at], pageSize}));
        at += pageSize;
    }
    return !ogg.empty();
}

std::optional<std::vector<std::uint8_t>> EncodeOggVorbis(std::span<const float> interleaved, int sampleRate,
                                                         double quality, std::uint32_t serial,
                                                         std::string& error) {
    MemoryFile memory;
    SF_VIRTUAL_IO io{Length, Seek, Read, Write, Tell};
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = 2;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    SNDFILE* file = sf_open_virtual(&io, SFM_WRITE, &info, &memory);
    if (file == nullptr) {
        error = std::string("cannot start the Ogg Vorbis encoder: ") + sf_strerror(nullptr);
        return std::nullopt;
    }
    // Has to come before the first samples, as the encoder's settings are fixed once audio is
    // written.
    sf_command(file, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof(quality));
    // Small blocks: libvorbis allocates scratch on the stack in proportion to what is handed to it at once.
    constexpr sf_count_t kBlockFrames = 4096;
    // A frame is one left and one right sample; an odd sample at the end is ignored.
    const auto frames = static_cast<sf_count_t>(interleaved.size() / 2);
    std::string problem;
    for (sf_count_t at = 0; at < frames && problem.empty(); at += kBlockFrames) {
        const sf_count_t count = std::min(kBlockFrames, frames - at);
        if (sf_writef_float(file, interleaved.data() + 2 * at, count) != count)
            problem = sf_strerror(file);
    }
    // The close stands first so that it also runs after a failed write, and the handle is released
    // on both paths.
    if (sf_close(file) != 0 || !problem.empty()) {
        error = "Ogg Vorbis encoding failed: " + problem;
        return std::nullopt;
    }
    if (!SetOggSerial(memory.bytes, serial)) {
        error = "the encoder wrote a malformed Ogg stream";
        return std::nullopt;
    }
    // The explicit move is needed: a member of a local is not moved on return by itself, and the
    // whole stream would be copied.
    return std::move(memory.bytes);
}

}  // namespace contentgen

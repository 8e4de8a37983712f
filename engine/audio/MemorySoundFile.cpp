/*
 * Gives libsndfile a seekable file made of memory. Its callbacks receive the object as the user
 * pointer and share one position between reading, writing and seeking. A reader works on the
 * caller's bytes, a writer on a buffer that grows as needed.
 */
#include "engine/audio/MemorySoundFile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace engine::audio {

struct MemorySoundFile::Callbacks {
    static MemorySoundFile& Self(void* user) { return *static_cast<MemorySoundFile*>(user); }

    static sf_count_t Length(void* user) { return static_cast<sf_count_t>(Self(user).Contents().size()); }

    // A writer may seek past its end (the next write fills the gap); a reader may not.
    static sf_count_t Seek(sf_count_t offset, int whence, void* user) {
        auto& self = Self(user);
        sf_count_t base = 0;
        if (whence == SEEK_CUR) {
            base = self.position_;
        } else if (whence == SEEK_END) {
            base = Length(user);
        } else if (whence != SEEK_SET) {
            return -1;
        }
        // Compares before adding, so the sum can't overflow: from base 10, an offset of -11 is
        // refused and -10 lands on 0.
        if ((offset < 0 && base < -offset) || (offset > 0 && base > INT64_MAX - offset))
            return -1;
        sf_count_t target = base + offset;
        if (!self.writable_ && target > Length(user))
            return -1;
        self.position_ = target;
        return target;
    }

    static sf_count_t Read(void* out, sf_count_t count, void* user) {
        auto& self = Self(user);
        // Negative when a writer has seeked past its end; that counts as end of data, like zero.
        sf_count_t n = std::min(count, Length(user) - self.position_);
        if (n <= 0)
            return 0;
        std::memcpy(out, self.Contents().data() + self.position_, static_cast<size_t>(n));
        self.position_ += n;
        return n;
    }

    static sf_count_t Write(const void* data, sf_count_t count, void* user) {
        auto& self = Self(user);
        if (!self.writable_ || count <= 0)
            return 0;
        auto end = static_cast<size_t>(self.position_ + count);
        // Resizing zero-fills any gap left by a seek; overwriting earlier bytes keeps the size.
        if (end > self.written_.size())
            self.written_.resize(end);
        std::memcpy(self.written_.data() + self.position_, data, static_cast<size_t>(count));
        self.position_ += count;
        return count;
    }

    static sf_count_t Tell(void* user) { return Self(user).position_; }
};

SF_VIRTUAL_IO& MemorySoundFile::Io() {
    // One table serves all objects, since the state comes in through the user pointer.
    static SF_VIRTUAL_IO io{&Callbacks::Length, &Callbacks::Seek, &Callbacks::Read, &Callbacks::Write,
                            &Callbacks::Tell};
    return io;
}

}  // namespace engine::audio

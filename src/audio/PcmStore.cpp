/*
 * Implements both storage forms of PcmStore and the builder that chooses between them. append()
 * fills huge-page-aligned anonymous chunks until the total would pass the memory limit. At that
 * point spill() writes the filled chunks to an unlinked file and frees them, and later appends go
 * straight to that file. finish() maps a spilled file read-only and hands out the store. Reads
 * then either copy from that one mapping or walk chunk by chunk. After an error, append() returns
 * false and finish() returns null.
 */
#include "audio/PcmStore.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace tess {
namespace {

namespace fs = std::filesystem;

// An unlinked file in folder, so nothing is left behind whatever happens to the process.
int openAnonymousFile(const fs::path& folder) {
    // The error is ignored because a folder that cannot be made makes the open below fail, and
    // that errno reaches the caller.
    std::error_code ignored;
    fs::create_directories(folder, ignored);
#ifdef O_TMPFILE
    // O_TMPFILE makes a file with no name. Where it is refused, the named fallback below is
    // created and unlinked at once.
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) {
        return fd;
    }
#endif
    // mkostemp replaces the six X characters in place, which is why the pattern is a writable
    // string.
    std::string pattern = (folder / "tess-pcm-XXXXXX").string();
    const int fallback = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fallback >= 0) {
        ::unlink(pattern.c_str());
    }
    return fallback;
}

fs::path defaultSpillFolder() {
    const char* tmp = std::getenv("TMPDIR");
    // Only an absolute TMPDIR is used; an unset or relative one falls back to /tmp.
    return (tmp != nullptr && tmp[0] == '/') ? fs::path(tmp) : fs::path("/tmp");
}

// The 2 MiB unit the chunks are aligned to.
constexpr std::size_t kHugePage = std::size_t{2} << 20;

}  // namespace

PcmStore::Chunk::Chunk() {
    // Over-allocate by one huge page and trim, so the chunk starts on a huge-page boundary.
    const std::size_t span = kChunkBytes + kHugePage;
    void* raw = ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // data_ stays null on failure, which valid() reports and append() turns into ENOMEM.
    if (raw == MAP_FAILED) {
        return;
    }
    const auto base = reinterpret_cast<std::uintptr_t>(raw);
    // Rounds up to the next 2 MiB multiple: a base ending in 0x100000 moves to one ending in
    // 0x200000, and an aligned base stays.
    const std::uintptr_t aligned = (base + kHugePage - 1) & ~(kHugePage - 1);
    if (aligned > base) {
        ::munmap(raw, aligned - base);
    }
    // The head before the aligned start and the tail past the chunk are unmapped, leaving exactly
    // kChunkBytes. The extra huge page in span always leaves room for this.
    const std::uintptr_t end = base + span;
    if (end > aligned + kChunkBytes) {
        ::munmap(reinterpret_cast<void*>(aligned + kChunkBytes), end - aligned - kChunkBytes);
    }
    ::madvise(reinterpret_cast<void*>(aligned), kChunkBytes, MADV_HUGEPAGE);
    data_ = reinterpret_cast<float*>(aligned);
}

// Unmaps only the trimmed, aligned range the constructor kept.
PcmStore::Chunk::~Chunk() {
    if (data_ != nullptr) {
        ::munmap(data_, kChunkBytes);
    }
}

PcmStore::~PcmStore() {
    if (mapping_ != nullptr) {
        ::munmap(const_cast<float*>(mapping_), mappingBytes_);
    }
}

std::int64_t PcmStore::read(std::int64_t start, std::int64_t count, float* dst) const {
    // An empty range, or a start at or past the end, copies nothing.
    if (count <= 0 || start >= frames_ || channels_ <= 0) {
        return 0;
    }
    if (start < 0) {
        // Callers clip their own ranges; a range that begins before the store reads nothing.
        return 0;
    }
    // Clips the end: 1000 frames from start 9500 of a 10000-frame store copy 500.
    const std::int64_t n = std::min(count, frames_ - start);
    const auto c = static_cast<std::size_t>(channels_);
    if (mapping_ != nullptr) {
        std::memcpy(dst, mapping_ + static_cast<std::size_t>(start) * c,
                    static_cast<std::size_t>(n) * c * sizeof(float));
        return n;
    }
    // Copies piece by piece across chunks. For stereo (524288 frames per chunk), 1000 frames from
    // frame 524000 take 288 from chunk 0 and 712 from chunk 1.
    std::int64_t done = 0;
    while (done < n) {
        const std::int64_t frame = start + done;
        const std::int64_t chunk = frame / chunkFrames_;
        const std::int64_t offset = frame % chunkFrames_;
        const std::int64_t take = std::min(n - done, chunkFrames_ - offset);
        std::memcpy(
            dst + static_cast<std::size_t>(done) * c,
            chunks_[static_cast<std::size_t>(chunk)]->data() + static_cast<std::size_t>(offset) * c,
            static_cast<std::size_t>(take) * c * sizeof(float));
        done += take;
    }
    return n;
}

const float* PcmStore::contiguous(std::int64_t start, std::int64_t count) const {
    // Unlike read(), there is no clipping: the whole range must lie in the store.
    if (start < 0 || count <= 0 || start + count > frames_) {
        return nullptr;
    }
    const auto c = static_cast<std::size_t>(channels_);
    if (mapping_ != nullptr) {
        return mapping_ + static_cast<std::size_t>(start) * c;
    }
    const std::int64_t chunk = start / chunkFrames_;
    const std::int64_t offset = start % chunkFrames_;
    // A range that crosses a chunk boundary has no single pointer.
    if (offset + count > chunkFrames_) {
        return nullptr;
    }
    return chunks_[static_cast<std::size_t>(chunk)]->data() + static_cast<std::size_t>(offset) * c;
}

PcmStoreBuilder::PcmStoreBuilder(double sampleRate, int channels, std::size_t memoryLimitBytes,
                                 std::optional<fs::path> spillFolder)
    : store_(new PcmStore()),
      memoryLimitBytes_(memoryLimitBytes),
      spillFolder_(std::move(spillFolder)) {
    store_->sampleRate_ = sampleRate;
    // At least one channel, so the frames-per-chunk division below never divides by zero.
    store_->channels_ = std::max(1, channels);
    // kChunkBytes over bytes per frame, which is 524288 for stereo. A channel count that does not
    // divide it leaves a few unused bytes at the end of each chunk.
    store_->chunkFrames_ = static_cast<std::int64_t>(
        PcmStore::kChunkBytes / (static_cast<std::size_t>(store_->channels_) * sizeof(float)));
}

PcmStoreBuilder::~PcmStoreBuilder() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

bool PcmStoreBuilder::writeAll(const float* data, std::size_t count) {
    const auto* bytes = reinterpret_cast<const char*>(data);
    std::size_t left = count * sizeof(float);
    while (left > 0) {
        const ssize_t written = ::write(fd_, bytes, left);
        // An interrupted write is retried. A write of zero bytes sets no errno, so it is reported
        // as ENOSPC.
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            error_ = std::strerror(written < 0 ? errno : ENOSPC);
            return false;
        }
        // Partial writes advance the pointer and loop until every byte is out.
        bytes += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

bool PcmStoreBuilder::spill() {
    fd_ = openAnonymousFile(spillFolder_.value_or(defaultSpillFolder()));
    if (fd_ < 0) {
        error_ = std::strerror(errno);
        return false;
    }
    const auto c = static_cast<std::size_t>(store_->channels_);
    auto& chunks = store_->chunks_;
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        // Every chunk but the last is full, and the last holds chunkFill_ frames, so the file gets
        // exactly the frames appended so far, in order.
        const bool last = i + 1 == chunks.size();
        const auto framesInChunk =
            static_cast<std::size_t>(last ? chunkFill_ : store_->chunkFrames_);
        if (!writeAll(chunks[i]->data(), framesInChunk * c)) {
            return false;
        }
        // Each chunk is freed right after its write, so memory falls as the file grows instead of
        // holding both.
        chunks[i].reset();
    }
    chunks.clear();
    chunks.shrink_to_fit();
    return true;
}

bool PcmStoreBuilder::append(const float* interleaved, std::int64_t frames) {
    // After an error, nothing more is stored and the call keeps returning false. An empty or
    // negative append only reports that state.
    if (!error_.empty() || frames <= 0) {
        return error_.empty();
    }
    const auto c = static_cast<std::size_t>(store_->channels_);
    const auto bytesAfter = static_cast<std::size_t>(store_->frames_ + frames) * c * sizeof(float);
    // The switch happens once, on the append that would carry the total past the limit; that whole
    // append goes to the file. At the default 96 MiB of stereo floats this is past frame 12582912,
    // about 4:45 at 44.1 kHz.
    if (fd_ < 0 && bytesAfter > memoryLimitBytes_ && !spill()) {
        return false;
    }
    if (fd_ >= 0) {
        if (!writeAll(interleaved, static_cast<std::size_t>(frames) * c)) {
            return false;
        }
        store_->frames_ += frames;
        return true;
    }
    auto& chunks = store_->chunks_;
    std::int64_t done = 0;
    while (done < frames) {
        // A new chunk is started when none exists or the last one is full.
        if (chunks.empty() || chunkFill_ == store_->chunkFrames_) {
            auto chunk = std::make_unique<PcmStore::Chunk>();
            if (!chunk->valid()) {
                error_ = std::strerror(ENOMEM);
                return false;
            }
            chunks.push_back(std::move(chunk));
            chunkFill_ = 0;
        }
        const std::int64_t take = std::min(frames - done, store_->chunkFrames_ - chunkFill_);
        std::memcpy(chunks.back()->data() + static_cast<std::size_t>(chunkFill_) * c,
                    interleaved + static_cast<std::size_t>(done) * c,
                    static_cast<std::size_t>(take) * c * sizeof(float));
        chunkFill_ += take;
        done += take;
    }
    store_->frames_ += frames;
    return true;
}

std::shared_ptr<const PcmStore> PcmStoreBuilder::finish() {
    if (!error_.empty()) {
        return nullptr;
    }
    // mmap refuses a zero length, so a store with no frames keeps no mapping and its reads find
    // nothing.
    if (fd_ >= 0 && store_->frames_ > 0) {
        const auto bytes = static_cast<std::size_t>(store_->frames_) *
                           static_cast<std::size_t>(store_->channels_) * sizeof(float);
        // A shared read-only mapping of the file's pages, which the kernel can drop and reread
        // from the file.
        void* map = ::mmap(nullptr, bytes, PROT_READ, MAP_SHARED, fd_, 0);
        if (map == MAP_FAILED) {
            error_ = std::strerror(errno);
            return nullptr;
        }
        // The mapping keeps the file alive; the descriptor is no longer needed.
        ::close(fd_);
        fd_ = -1;
        store_->mapping_ = static_cast<const float*>(map);
        store_->mappingBytes_ = bytes;
    }
    // Moves the store out, leaving store_ null, so frames() must not be called afterwards.
    return std::move(store_);
}

}  // namespace tess

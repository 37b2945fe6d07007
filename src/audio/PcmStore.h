#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tess {

// The decoded samples of one soundtrack, immutable once built: 32-bit float frames at the file's
// own sample rate and channel count, interleaved. Reads of any frame range are exact and may come
// from any number of threads at once (the analysis, the player's real-time callback, lookups).
//
// Short songs live in memory in fixed-size chunks, so building never copies or doubles the data.
// Past a size limit the samples move to an unlinked temporary file that is mapped read-only, which
// keeps long songs out of private memory.
class PcmStore {
public:
    ~PcmStore();
    PcmStore(const PcmStore&) = delete;
    PcmStore& operator=(const PcmStore&) = delete;

    // Why the samples stop before the end of the file they came from (the file was cut off or
    // could not be read to its end); empty when they hold the whole file.
    const std::string& readProblem() const { return readProblem_; }

    double sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    std::int64_t frames() const { return frames_; }
    bool isDiskBacked() const { return mapping_ != nullptr; }

    // Copies frames [start, start + count) interleaved into dst (room for count × channels
    // floats). The range is clipped to the store; returns the number of frames copied, which
    // land at the start of dst. Never allocates, locks or blocks on anything but a page fault.
    std::int64_t read(std::int64_t start, std::int64_t count, float* dst) const;

    // The interleaved frames [start, start + count) in place when they lie in one piece of
    // storage (almost always: a chunk holds seconds of audio); null otherwise or when the range
    // is not wholly inside the store. Lets lookups skip a copy.
    const float* contiguous(std::int64_t start, std::int64_t count) const;

    // Bytes per in-memory chunk: a whole number of huge pages, so filling a song takes a few
    // dozen page faults rather than tens of thousands.
    static constexpr std::size_t kChunkBytes = std::size_t{4} << 20;
    std::int64_t chunkFrames() const { return chunkFrames_; }

private:
    friend class PcmStoreBuilder;
    PcmStore() = default;

    // One anonymous mapping of kChunkBytes, aligned for huge pages.
    class Chunk {
    public:
        Chunk();
        ~Chunk();
        Chunk(const Chunk&) = delete;
        Chunk& operator=(const Chunk&) = delete;
        float* data() const { return data_; }
        bool valid() const { return data_ != nullptr; }

    private:
        float* data_ = nullptr;
    };

    double sampleRate_ = 0;
    int channels_ = 0;
    std::int64_t frames_ = 0;
    std::int64_t chunkFrames_ = 1;
    std::vector<std::unique_ptr<Chunk>> chunks_;
    const float* mapping_ = nullptr;
    std::size_t mappingBytes_ = 0;
    std::string readProblem_;
};

// Builds a PcmStore by appending interleaved frames in order.
class PcmStoreBuilder {
public:
    // Default limit of the in-memory form: about four and three-quarter minutes of 44.1 kHz
    // stereo. Longer songs go to the spill file, whose pages the system can reclaim.
    static constexpr std::size_t kDefaultMemoryLimitBytes = std::size_t{96} << 20;

    // spillFolder: where the temporary file of a long song goes (nothing: the temp folder).
    PcmStoreBuilder(double sampleRate, int channels,
                    std::size_t memoryLimitBytes = kDefaultMemoryLimitBytes,
                    std::optional<std::filesystem::path> spillFolder = std::nullopt);
    ~PcmStoreBuilder();
    PcmStoreBuilder(const PcmStoreBuilder&) = delete;
    PcmStoreBuilder& operator=(const PcmStoreBuilder&) = delete;

    // Appends frames; false (with error() set) when the spill file cannot be written.
    bool append(const float* interleaved, std::int64_t frames);
    std::int64_t frames() const { return store_->frames_; }
    const std::string& error() const { return error_; }

    // Notes that the frames end before the source does (see PcmStore::readProblem()).
    void noteReadProblem(std::string problem) { store_->readProblem_ = std::move(problem); }

    // The finished store; nothing when a spill failed (see error()).
    std::shared_ptr<const PcmStore> finish();

private:
    bool spill();
    bool writeAll(const float* data, std::size_t count);

    std::shared_ptr<PcmStore> store_;
    std::size_t memoryLimitBytes_;
    std::optional<std::filesystem::path> spillFolder_;
    int fd_ = -1;
    std::int64_t chunkFill_ = 0;
    std::string error_;
};

}  // namespace tess

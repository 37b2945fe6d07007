#pragma once

#include "radiolibrary/RadioFailure.h"
#include "radiolibrary/Sha256.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class QFileDevice;

namespace tess {

// Writes a file piece by piece while computing its SHA-256. A writer destroyed before commit()
// leaves nothing behind.
class HashingFileWriter {
public:
    enum class Placement {
        // Written under a temporary name in the destination's folder and flushed to disk; commit()
        // puts it in place, replacing what was there in one step, so no reader ever sees a
        // partial file.
        atomic,
        // Written at the destination itself: for new names in a folder nobody reads yet.
        direct,
    };

    explicit HashingFileWriter(std::filesystem::path destination,
                               Placement placement = Placement::atomic);
    ~HashingFileWriter();
    HashingFileWriter(const HashingFileWriter&) = delete;
    HashingFileWriter& operator=(const HashingFileWriter&) = delete;

    std::optional<FileError> open();
    // False once a write failed; error() says why.
    bool write(std::string_view piece);
    std::int64_t bytes() const { return bytes_; }
    // The digest of everything written, as 64 lower-case hexadecimal digits.
    std::string digestHex();
    std::optional<FileError> commit();

    const std::optional<FileError>& error() const { return error_; }
    const std::filesystem::path& destination() const { return destination_; }

private:
    std::filesystem::path destination_;
    Placement placement_;
    std::unique_ptr<QFileDevice> file_;
    bool committed_ = false;
    Sha256 hasher_;
    std::int64_t bytes_ = 0;
    std::optional<std::string> digest_;
    std::optional<FileError> error_;
};

}  // namespace tess

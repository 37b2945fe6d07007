#pragma once

#include "radiolibrary/RadioFailure.h"
#include "radiolibrary/Sha256.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class QSaveFile;

namespace tess {

// Writes a file piece by piece while computing its SHA-256, under a temporary name in the
// destination's folder. Only commit() puts it in place, replacing what was there in one step;
// a writer destroyed before that leaves nothing behind, so no reader ever sees a partial file.
class HashingFileWriter {
public:
    explicit HashingFileWriter(std::filesystem::path destination);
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
    std::unique_ptr<QSaveFile> file_;
    Sha256 hasher_;
    std::int64_t bytes_ = 0;
    std::optional<std::string> digest_;
    std::optional<FileError> error_;
};

}  // namespace tess

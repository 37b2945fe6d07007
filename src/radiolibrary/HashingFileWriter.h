#pragma once

#include "platform/AtomicFile.h"
#include "radiolibrary/RadioFailure.h"
#include "radiolibrary/Sha256.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tess {

// Writes a file piece by piece while computing its SHA-256. The file is one of the radio
// library's own (owner-only) and replaces only a regular file or nothing: it is written under a
// temporary name beside the destination and commit() puts it in place only when every byte
// reached the disk, so no reader ever sees a partial file. A writer destroyed before commit()
// leaves nothing behind.
class HashingFileWriter {
public:
    explicit HashingFileWriter(std::filesystem::path destination,
                               AtomicFile::Calls calls = AtomicFile::Calls::system());

    std::optional<FileError> open();
    // False once a write failed; error() says why.
    bool write(std::string_view piece);
    std::int64_t bytes() const { return bytes_; }
    // The digest of everything written, as 64 lower-case hexadecimal digits.
    std::string digestHex();
    std::optional<FileError> commit();

    const std::optional<FileError>& error() const { return error_; }
    const std::filesystem::path& destination() const { return file_.destination(); }

private:
    std::optional<FileError> failed();

    AtomicFile file_;
    Sha256 hasher_;
    std::int64_t bytes_ = 0;
    std::optional<std::string> digest_;
    std::optional<FileError> error_;
};

}  // namespace tess

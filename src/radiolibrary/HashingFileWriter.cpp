/*
 * Pairs an AtomicFile with a Sha256, so each piece is hashed, counted and written in one call. The
 * first failure is kept in error_ and makes later writes and commit() return at once.
 */
#include "radiolibrary/HashingFileWriter.h"

#include "radiolibrary/RadioFiles.h"

namespace tess {

HashingFileWriter::HashingFileWriter(std::filesystem::path destination, AtomicFile::Calls calls)
    : file_(std::move(destination), {FileAccess::ownerOnly, ExistingEntry::regularFileOnly},
            std::move(calls)) {}

std::optional<FileError> HashingFileWriter::failed() {
    if (!error_) {
        const auto& error = file_.error();
        // Uses AtomicFile's reason when it has one and an empty reason when it has none.
        error_ = radio_files::writeError(file_.destination(), error ? error->reason : "");
    }
    return error_;
}

std::optional<FileError> HashingFileWriter::open() {
    return file_.open() ? std::nullopt : failed();
}

bool HashingFileWriter::write(std::string_view piece) {
    if (error_) {
        return false;
    }
    hasher_.add(piece);
    bytes_ += static_cast<std::int64_t>(piece.size());
    if (!file_.write(piece)) {
        failed();
        return false;
    }
    return true;
}

std::string HashingFileWriter::digestHex() {
    if (!digest_) {
        // Finished once and cached, since the hasher is used up after finishHex().
        digest_ = hasher_.finishHex();
    }
    return *digest_;
}

std::optional<FileError> HashingFileWriter::commit() {
    if (error_) {
        return error_;
    }
    return file_.commit() ? std::nullopt : failed();
}

}  // namespace tess

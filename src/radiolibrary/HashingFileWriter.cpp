#include "radiolibrary/HashingFileWriter.h"

#include "radiolibrary/RadioFiles.h"

#include <QSaveFile>
#include <QString>

namespace tess {

HashingFileWriter::HashingFileWriter(std::filesystem::path destination)
    : destination_(std::move(destination)) {}

HashingFileWriter::~HashingFileWriter() {
    if (file_ && file_->isOpen()) {
        file_->cancelWriting();
    }
}

std::optional<FileError> HashingFileWriter::open() {
    file_ = std::make_unique<QSaveFile>(QString::fromStdString(destination_.string()));
    // Never write over the destination directly, even where a temporary file cannot be made.
    file_->setDirectWriteFallback(false);
    if (!file_->open(QIODevice::WriteOnly)) {
        error_ = radio_files::writeError(destination_, file_->errorString().toStdString());
    }
    return error_;
}

bool HashingFileWriter::write(std::string_view piece) {
    if (error_ || !file_) {
        return false;
    }
    hasher_.add(piece);
    bytes_ += static_cast<std::int64_t>(piece.size());
    const auto size = static_cast<qint64>(piece.size());
    if (file_->write(piece.data(), size) != size) {
        error_ = radio_files::writeError(destination_, file_->errorString().toStdString());
        return false;
    }
    return true;
}

std::string HashingFileWriter::digestHex() {
    if (!digest_) {
        digest_ = hasher_.finishHex();
    }
    return *digest_;
}

std::optional<FileError> HashingFileWriter::commit() {
    if (error_) {
        return error_;
    }
    if (!file_ || !file_->commit()) {
        error_ = radio_files::writeError(
            destination_, file_ ? file_->errorString().toStdString() : std::string());
    }
    return error_;
}

}  // namespace tess

#include "radiolibrary/HashingFileWriter.h"

#include "radiolibrary/RadioFiles.h"

#include <QFile>
#include <QSaveFile>
#include <QString>

namespace tess {

HashingFileWriter::HashingFileWriter(std::filesystem::path destination, Placement placement)
    : destination_(std::move(destination)), placement_(placement) {}

HashingFileWriter::~HashingFileWriter() {
    if (!file_ || committed_) {
        return;
    }
    if (placement_ == Placement::atomic) {
        static_cast<QSaveFile&>(*file_).cancelWriting();
    } else if (file_->isOpen()) {
        file_->close();
        radio_files::removeQuietly(destination_);
    }
}

std::optional<FileError> HashingFileWriter::open() {
    const QString name = QString::fromStdString(destination_.string());
    if (placement_ == Placement::atomic) {
        auto save = std::make_unique<QSaveFile>(name);
        // Never write over the destination directly, even where a temporary file cannot be made.
        save->setDirectWriteFallback(false);
        file_ = std::move(save);
    } else {
        file_ = std::make_unique<QFile>(name);
    }
    const auto mode = placement_ == Placement::atomic ? QIODevice::WriteOnly
                                                      : QIODevice::WriteOnly | QIODevice::NewOnly;
    if (!file_->open(mode)) {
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
    if (!file_) {
        error_ = radio_files::writeError(destination_, {});
        return error_;
    }
    const bool done =
        placement_ == Placement::atomic ? static_cast<QSaveFile&>(*file_).commit() : file_->flush();
    if (!done) {
        error_ = radio_files::writeError(destination_, file_->errorString().toStdString());
        return error_;
    }
    if (placement_ == Placement::direct) {
        file_->close();
    }
    committed_ = true;
    return std::nullopt;
}

}  // namespace tess

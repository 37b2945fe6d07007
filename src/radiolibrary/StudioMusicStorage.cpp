/*
 * Turns a song title into a portable file name and copies an audio file under that name into a
 * fresh UUID-named subfolder of a target folder. copy() builds the name with fileName() and writes
 * the bytes through an AtomicFile inside a StagingFolder. Only after the commit does it install
 * the staged folder under the new subfolder name. Each failure along the way returns a FileError
 * instead of a path. fileName() walks the title by grapheme clusters, so each character is kept or
 * replaced as a whole.
 */
#include "radiolibrary/StudioMusicStorage.h"

#include "audio/LocalMediaFile.h"
#include "platform/AtomicFile.h"
#include "platform/AudioFileTypes.h"
#include "platform/Paths.h"
#include "radiolibrary/RadioFiles.h"
#include "radiolibrary/RadioStrings.h"
#include "radiolibrary/StagingFolder.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <QTextBoundaryFinder>

namespace tess {
namespace {

namespace fs = std::filesystem;

// Besides the five listed ASCII characters, only letters, marks and numbers pass; punctuation,
// symbols, controls and other separators fail, so characters such as '/', '\\', ':' and '.' never
// reach the name.
bool isKeptCodePoint(char32_t c) {
    if (c == U' ' || c == U'-' || c == U'_' || c == U'(' || c == U')') {
        return true;
    }
    switch (QChar::category(c)) {
        case QChar::Letter_Uppercase:
        case QChar::Letter_Lowercase:
        case QChar::Letter_Titlecase:
        case QChar::Letter_Modifier:
        case QChar::Letter_Other:
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Mark_Enclosing:
        case QChar::Number_DecimalDigit:
        case QChar::Number_Letter:
        case QChar::Number_Other:
            return true;
        default:
            return false;
    }
}

// A character (grapheme cluster) stays when every code point in it is kept.
bool isKeptCharacter(QStringView character) {
    for (const char32_t c : character.toUcs4()) {
        if (!isKeptCodePoint(c)) {
            return false;
        }
    }
    return true;
}

// Only the source's last path component goes into the message, alongside the reason.
FileError copyError(const fs::path& source, const std::string& reason) {
    return {fileText(radio_strings::kFileCopyError, source.filename().string(), reason)};
}

}  // namespace

fs::path StudioMusicStorage::defaultFolder() {
    return Paths::dataDir() / "StudioMusic";
}

std::string StudioMusicStorage::fileName(const std::string& title) {
    const QString text = QString::fromStdString(title);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    QString name;
    qsizetype start = 0;
    int characters = 0;
    // Each pass takes one grapheme, and a replaced one counts too, so a title like "a/b" uses
    // three of the hundred.
    while (characters < kMaxNameCharacters) {
        const qsizetype end = finder.toNextBoundary();
        // toNextBoundary() gives −1 once the text is used up, which ends short titles before
        // either limit is reached.
        if (end < 0) {
            break;
        }
        // A cluster with any rejected code point becomes a single space, however many code points
        // it held.
        const QStringView character = QStringView(text).mid(start, end - start);
        const QString kept =
            isKeptCharacter(character) ? character.toString() : QStringLiteral(" ");
        // Whole characters only, within the byte budget.
        if (static_cast<std::size_t>((name + kept).toUtf8().size()) > kMaxNameBytes) {
            break;
        }
        name += kept;
        start = end;
        ++characters;
    }
    // Trimming runs after the cut, so spaces from replaced characters at either end vanish:
    // "/Song/" gives "Song", and a title of only rejected characters ends empty and falls back to
    // the default soundtrack name.
    name = name.trimmed();
    return name.isEmpty() ? std::string(radio_strings::kDefaultSoundtrackName) : name.toStdString();
}

Expected<fs::path, FileError> StudioMusicStorage::copy(const fs::path& source,
                                                       const std::string& title,
                                                       const fs::path& folder) {
    // The name says what the content is, whatever the source's name claims.
    const std::string extension =
        AudioFileTypes::contentExtension(source).value_or(AudioFileTypes::lowerExtension(source));
    // No dot is added when neither the content nor the source yields an extension.
    const std::string name = fileName(title) + (extension.empty() ? "" : "." + extension);
    auto staging = StagingFolder::create(folder);
    if (!staging) {
        return Unexpected(staging.error());
    }
    // Every byte checked on its way to the disk; the copy is the user's, to share as any file.
    AtomicFile copy((*staging)->path() / name);
    if (!copy.open()) {
        return Unexpected(copyError(source, copy.error()->reason));
    }
    // The lambda hands each piece to the staged file and returns copy.write's result for it.
    const auto read = radio_files::streamFile(
        source, [&copy](std::string_view piece) { return copy.write(piece); });
    if (!read) {
        return Unexpected(FileError{describe(read.error())});
    }
    if (!copy.commit()) {
        return Unexpected(copyError(source, copy.error()->reason));
    }
    // The subfolder name is drawn only after the file is committed; the returned path is
    // folder/<uuid>/name, the same name the staged file was written under.
    const std::string subfolder = radio_files::newUuid();
    if (auto failed = (*staging)->install(subfolder, /*shared=*/true)) {
        return Unexpected(*failed);
    }
    return folder / subfolder / name;
}

}  // namespace tess

#include "radiolibrary/FileNameTitle.h"

#include <QByteArray>
#include <QFile>

namespace tess {
namespace {

namespace fs = std::filesystem;

std::string decoded(const fs::path& name) {
    const std::string& bytes = name.native();
    const QString text = QFile::decodeName(QByteArray(bytes.data(), qsizetype(bytes.size())));
    return FileNameTitle::withoutControls(text).toStdString();
}

// Characters that break or hide a line of text: C0 and C1 controls, DEL, and the Unicode line and
// paragraph separators, which Qt lays out as line breaks.
bool breaksLine(QChar c) {
    switch (c.category()) {
        case QChar::Other_Control:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            return true;
        default:
            return false;
    }
}

}  // namespace

std::string FileNameTitle::ofFile(const fs::path& file) {
    return decoded(file.stem());
}

std::string FileNameTitle::ofFolder(const fs::path& folder) {
    fs::path normal = folder.lexically_normal();
    if (normal.filename().empty()) {
        normal = normal.parent_path();
    }
    return decoded(normal.filename());
}

QString FileNameTitle::withoutControls(QString text) {
    for (QChar& c : text) {
        if (breaksLine(c)) {
            c = QLatin1Char(' ');
        }
    }
    return text;
}

}  // namespace tess

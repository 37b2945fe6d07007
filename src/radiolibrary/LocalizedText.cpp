/*
 * Orders names with a locale collator set to numeric, case-insensitive mode. It matches names by
 * folding both strings to a form without accent marks and with case folded. The collator is built
 * once per object and reused by every less call, while contains needs no object.
 */
#include "radiolibrary/LocalizedText.h"

#include <QChar>
#include <QCollator>
#include <QLocale>
#include <QString>

namespace tess {
namespace {

QLocale collationLocale() {
    const QLocale system;
    if (system.language() == QLocale::C) {
        return QLocale(QLocale::English, QLocale::UnitedStates);
    }
    return system;
}

// Compatibility decomposition without combining marks, case-folded: "Café" and "CAFE" meet.
QString folded(const std::string& text) {
    const QString decomposed =
        QString::fromStdString(text).normalized(QString::NormalizationForm_KD);
    QString out;
    out.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        // NFKD splits "é" into "e" plus a non-spacing accent. Dropping that accent, then case
        // folding, lets "É" match "e".
        if (c.category() != QChar::Mark_NonSpacing) {
            out.append(c);
        }
    }
    return out.toCaseFolded();
}

}  // namespace

LocalizedText::LocalizedText() : collator_(std::make_unique<QCollator>(collationLocale())) {
    collator_->setNumericMode(true);
    collator_->setCaseSensitivity(Qt::CaseInsensitive);
}

LocalizedText::~LocalizedText() = default;

bool LocalizedText::less(const std::string& a, const std::string& b) const {
    // Both strings are read as UTF-8 before the collator compares them.
    return collator_->compare(QString::fromStdString(a), QString::fromStdString(b)) < 0;
}

bool LocalizedText::contains(const std::string& text, const std::string& query) {
    return folded(text).contains(folded(query));
}

}  // namespace tess

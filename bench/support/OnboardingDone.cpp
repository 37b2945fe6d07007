/*
 * Creates the config folder if needed and writes a one-key settings.json there. The file marks
 * onboarding as completed.
 */
#include "OnboardingDone.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include "onboarding/TessaluvineOnboardingPresentation.h"

namespace tess {

bool markOnboardingDone(const QString& configFolder) {
    if (!QDir().mkpath(configFolder)) {
        return false;
    }
    QFile settings(QDir(configFolder).filePath(QStringLiteral("settings.json")));
    if (!settings.open(QIODevice::WriteOnly)) {
        return false;
    }
    const QByteArray document =
        QByteArray("{\"") + TessaluvineOnboarding::completedKey + "\": true}\n";
    // Opening with WriteOnly replaces any earlier file. Success requires every byte of the
    // document to be written.
    return settings.write(document) == document.size();
}

}  // namespace tess

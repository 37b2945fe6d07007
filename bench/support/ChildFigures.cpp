/*
 * Reads the "name value" figures a child benchmark printed. It also builds a child environment
 * whose config, data and cache folders lie under one home, with audio output set to null.
 */
#include "ChildFigures.h"

namespace tess::bench {

ChildFigures figuresPrinted(const QByteArray& output) {
    ChildFigures figures;
    for (const QByteArray& line : output.split('\n')) {
        const auto parts = line.split(' ');
        // Lines that do not split into exactly two space-separated parts are ignored. A repeated
        // name keeps its last value, and a value that is not a number is stored as 0.
        if (parts.size() == 2) {
            figures[parts[0].toStdString()] = parts[1].toDouble();
        }
    }
    return figures;
}

QProcessEnvironment childEnvironment(const QString& home) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    env.insert(QStringLiteral("TESS_AUDIO_OUTPUT"), QStringLiteral("null"));
    return env;
}

}  // namespace tess::bench

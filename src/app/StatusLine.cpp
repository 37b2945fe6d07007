#include "app/StatusLine.h"

#include "app/AppStrings.h"

#include <QLocale>

namespace tess {

QString StatusLine::mainText(const QString& message, bool radioActive, const QString& radioStatus,
                             const QString& audioStatus) {
    if (!message.isEmpty()) {
        return message;
    }
    return radioActive ? radioStatus : audioStatus;
}

bool StatusLine::isFailure(const QString& exportStatus) {
    return exportStatus.contains(QString::fromUtf8(app_strings::kExportFailedMarker),
                                 Qt::CaseSensitive);
}

QString StatusLine::visualizerCount(bool poolEnabled, long long eligible, long long available) {
    const QLocale locale;
    if (poolEnabled) {
        return QString::fromUtf8(app_strings::kVisualizerCountInPool)
            .arg(locale.toString(eligible), locale.toString(available));
    }
    return QString::fromUtf8(app_strings::kVisualizerCount).arg(locale.toString(available));
}

}  // namespace tess

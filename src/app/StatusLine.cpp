/*
 * Builds the status line's texts from plain values, each function on its own with no state. The
 * main text is chosen by priority, an export status is flagged as a failure by searching it for a
 * marker string, visualizer counts are formatted in the user's locale, and a failed open yields
 * either the page address or, for a mail, the link carried in its body.
 */
#include "app/StatusLine.h"

#include "app/AppStrings.h"

#include <QLocale>
#include <QUrlQuery>

namespace tess {

QString StatusLine::mainText(const QString& message, bool radioActive, const QString& radioStatus,
                             const QString& audioStatus) {
    if (!message.isEmpty()) {
        return message;
    }
    // An empty message counts as none, so Radio's or the audio status shows through.
    return radioActive ? radioStatus : audioStatus;
}

bool StatusLine::isFailure(const QString& exportStatus) {
    // A substring test: any status that contains the marker counts as a failure, wherever the
    // marker appears.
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

QString StatusLine::nothingOpened(const QUrl& address) {
    // Any scheme but mailto is shown as the fully encoded address itself.
    if (address.scheme() != QLatin1String("mailto")) {
        return QString::fromUtf8(app_strings::kNothingOpensPage)
            .arg(address.toString(QUrl::FullyEncoded));
    }
    const QString body =
        QUrlQuery(address).queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded);
    // The decoded body is shown as a link only when it parses strictly and has a scheme; otherwise
    // the body text is shown as it is, so plain mail text still reads correctly.
    const QUrl link(body, QUrl::StrictMode);
    const QString readable =
        link.isValid() && !link.scheme().isEmpty() ? link.toDisplayString() : body;
    return QString::fromUtf8(app_strings::kNothingOpensMail).arg(readable);
}

}  // namespace tess

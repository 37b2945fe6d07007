/*
 * Doubles each ampersand in a copy, leaving the caller's string unchanged.
 */
#include "controls/MenuText.h"

namespace tess {

QString menuText(const QString& text) {
    QString shown = text;
    return shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

}  // namespace tess

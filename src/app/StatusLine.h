#pragma once

#include <QString>
#include <QUrl>

namespace tess {

// The texts of the editor's status line.
class StatusLine {
public:
    // The main text: the main window's message when there is one, else Radio's status while
    // Radio runs, else the soundtrack's status.
    static QString mainText(const QString& message, bool radioActive, const QString& radioStatus,
                            const QString& audioStatus);
    // Whether an export status reports a failure (shown in red).
    static bool isFailure(const QString& exportStatus);
    // "<available> visualizers", or "<eligible> of <available> visualizers" while the pool limits
    // them; counts in the user's locale.
    static QString visualizerCount(bool poolEnabled, long long eligible, long long available);
    // What the line says when nothing opened `address`: no browser, and where the page is; for a
    // new mail that shares a link ("Email…"), no mail program, and the link as it is typed, not
    // the mail's escapes.
    static QString nothingOpened(const QUrl& address);
};

}  // namespace tess

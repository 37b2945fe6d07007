#pragma once

#include "onboarding/views/RavellineThanksView.h"

#include <QObject>
#include <QPointer>

class QWidget;

namespace tess {

// Puts the thanks sheet over the main window while the engagement model raises its flag, for the
// occasion the model names, and lowers the flag however the sheet closes: its own buttons, a
// click outside it, Escape.
class ThanksSheet : public QObject {
    Q_OBJECT

public:
    // `content` is the main window's content; the sheet goes over its window.
    ThanksSheet(QWidget& content, RavellineThanksView::Support support, QObject* parent = nullptr);

    // The sheet while it is up.
    RavellineThanksView* view() const { return view_.data(); }

private:
    void sync();
    void close();

    QWidget& content_;
    RavellineThanksView::Support support_;
    QPointer<RavellineThanksView> view_;
};

}  // namespace tess

#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QStyleHints>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace tess::testing {

// What a control is called in a failure's message: its class, object name and what it reads.
inline std::string describe(const QWidget* widget) {
    if (widget == nullptr) {
        return "nothing";
    }
    std::string name = widget->metaObject()->className();
    if (!widget->objectName().isEmpty()) {
        name.append(" ").append(widget->objectName().toStdString());
    }
    QString text = widget->accessibleName();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget);
        text.isEmpty() && button) {
        text = button->text();
    }
    if (const auto* label = qobject_cast<const QLabel*>(widget); text.isEmpty() && label) {
        text = label->text().left(40);
    }
    if (!text.isEmpty()) {
        name += " \"" + text.toStdString() + "\"";
    }
    return name;
}

// Pixels whose colour differs by at least `step` in a channel: a change a user sees, not a
// rounding of a faint tint.
inline int visiblyChangedPixels(const QImage& a, const QImage& b, int step = 24) {
    if (a.size() != b.size()) {
        return a.width() * a.height();
    }
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    int changed = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            const int d = std::max({std::abs(qRed(p[col]) - qRed(q[col])),
                                    std::abs(qGreen(p[col]) - qGreen(q[col])),
                                    std::abs(qBlue(p[col]) - qBlue(q[col])),
                                    std::abs(qAlpha(p[col]) - qAlpha(q[col]))});
            changed += d >= step ? 1 : 0;
        }
    }
    return changed;
}

// A control as it shows in its window, with a margin around it where a ring drawn by its frame
// (a search field's box) shows.
inline QImage pictureInWindow(QWidget& window, const QWidget& control) {
    constexpr int kMargin = 12;
    const QRect area(control.mapTo(&window, QPoint(0, 0)), control.size());
    return window.grab(area.adjusted(-kMargin, -kMargin, kMargin, kMargin) & window.rect())
        .toImage();
}

// The Tab chain of a window or of the sheet over it, walked with real Tab keys from where the
// keyboard is now: every control it reaches must look different with the focus than without it
// (a ring, a cursor), and Tab must come back round to the first one. The picture without the
// focus is taken with nothing focused, so that neither a neighbour's ring nor a child's counts
// for the control's own. A text cursor is drawn steadily for the walk, so it shows in every
// picture taken with the focus.
struct FocusWalk {
    std::vector<QPointer<QWidget>> stops;
    std::vector<std::string> unringed;  // stops that look the same with and without the focus
    bool cameRound = false;
};

inline FocusWalk walkTabChain(QWidget& window, int limit = 200) {
    const int flashTime = QApplication::cursorFlashTime();
    QApplication::setCursorFlashTime(0);
    FocusWalk walk;
    QPointer<QWidget> focus = window.focusWidget();
    for (int step = 0; step < limit && focus != nullptr; ++step) {
        walk.stops.push_back(focus);
        // Both pictures with the window active, and no event between them: other test programs'
        // windows on the same display may take the activation, and with it every focus.
        QApplication::setActiveWindow(&window);
        const QImage focused = pictureInWindow(window, *focus);
        focus->clearFocus();
        const QImage unfocused = pictureInWindow(window, *focus);
        focus->setFocus(Qt::TabFocusReason);
        if (visiblyChangedPixels(focused, unfocused) < 8) {
            walk.unringed.push_back(describe(focus));
        }
        QApplication::processEvents();
        QApplication::setActiveWindow(&window);
        QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
        QApplication::processEvents();
        QPointer<QWidget> next = window.focusWidget();
        if (next == focus) {
            // The only stop of its round comes round at once; any other keeps Tab for itself.
            walk.cameRound = walk.stops.size() == 1;
            break;
        }
        focus = next;
        if (std::find(walk.stops.begin(), walk.stops.end(), focus) != walk.stops.end()) {
            walk.cameRound = true;
            break;
        }
    }
    QApplication::setCursorFlashTime(flashTime);
    return walk;
}

// `walkTabChain`'s findings as test failures, for the surface called `what`.
inline void expectVisibleFocusAlongTabChain(QWidget& window, const std::string& what) {
    SCOPED_TRACE(what);
    ASSERT_NE(window.focusWidget(), nullptr) << "nothing has the keyboard";
    const FocusWalk walk = walkTabChain(window);
    EXPECT_GE(walk.stops.size(), 1u);
    EXPECT_TRUE(walk.cameRound) << "Tab never came back round after " << walk.stops.size()
                                << " stops, the last " << describe(walk.stops.back());
    for (const std::string& stop : walk.unringed) {
        ADD_FAILURE() << stop << " shows no focus";
    }
}

}  // namespace tess::testing

#pragma once

#include <optional>

#include <QAbstractButton>
#include <QPointer>

#include <string>

#include "controls/HoverTracker.h"
#include "controls/StudioButtonStyle.h"

#include <QMenu>

namespace tess {

// A push button drawn in the application's button style. Its label is an optional leading symbol
// and a title; an optional trailing symbol (a chevron for pull-downs) sits at the far edge when
// the content fills the width. With a menu set, a click opens the menu under the button.
// Focus comes only from the keyboard, so a click never shows the focus border.
class StudioButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit StudioButton(const QString& text = {}, StudioButtonStyle style = {},
                          QWidget* parent = nullptr);

    StudioButtonStyle buttonStyle() const { return style_; }
    void setButtonStyle(const StudioButtonStyle& style);
    void setTreatment(StudioButtonStyle::Treatment treatment);

    // Leading symbol in the text colour; empty for none.
    void setSymbol(const std::string& symbol);
    const std::string& symbol() const { return symbol_; }

    // Trailing symbol (e.g. "chevron.down") in secondary text colour, with its own size.
    void setTrailingSymbol(const std::string& symbol, int pixelSize = 11);

    // When true the content starts at the leading padding and the trailing symbol sits at the
    // trailing edge; otherwise the content is centred.
    void setFillsWidth(bool fills);

    // Font of the title; 12 px semibold unless set.
    void setLabelFont(const QFont& font);

    // Lines of the title: 1 elides, more wraps up to that many lines.
    void setMaximumLines(int lines);

    void setMenu(QMenu* menu);
    QMenu* menu() const { return menu_; }

    bool isHovering() const;
    StudioButtonStyle::State state() const;
    // Draws the control in a fixed state whatever the pointer and focus do; for previews of
    // every state side by side. Nothing restores live tracking.
    void setDisplayedState(std::optional<StudioButtonStyle::State> state);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    void changeEvent(QEvent* event) override;

private:
    std::optional<StudioButtonStyle::State> displayed_;
    QRectF shapeRect() const;
    int contentWidth() const;
    int titleHeight(int width) const;
    void openMenu();
    void applyFixedSize();

    StudioButtonStyle style_;
    std::string symbol_;
    std::string trailingSymbol_;
    int trailingSize_ = 11;
    bool fillsWidth_ = false;
    int maximumLines_ = 1;
    QFont labelFont_;
    QPointer<QMenu> menu_;
    HoverTracker* hover_;
};

}  // namespace tess

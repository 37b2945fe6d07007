#pragma once

#include <QAbstractButton>

#include <string>

namespace tess {

// The onboarding's capsule button. Primary buttons are filled with the accent; the others are a
// faint white capsule with a thin border. Compact buttons use a smaller font and tighter margins.
// The label is an optional leading symbol, a one-line title that shrinks down to a minimum
// factor before it is cut, and an optional trailing symbol. Every length follows a scale, so a
// page scaled down to fit its window keeps its proportions. It takes the focus from the keyboard
// only, and shows it with a ring.
class OnboardingButton : public QAbstractButton {
    Q_OBJECT

public:
    struct Style {
        bool primary = false;
        bool compact = false;
    };

    // The label's margins and font size for a style, at scale 1.
    static double horizontalPadding(const Style& style) { return style.compact ? 16 : 22; }
    static double verticalPadding(const Style& style) { return style.compact ? 12 : 17; }
    static double fontSize(const Style& style) { return style.compact ? 11 : 13; }

    OnboardingButton(const QString& title, Style style, QWidget* parent = nullptr);

    const Style& buttonStyle() const { return style_; }
    void setLeadingSymbol(const std::string& symbol, double frameWidth = 0);
    void setTrailingSymbol(const std::string& symbol, double spacing);
    // How far the title may shrink before it is cut (1: not at all).
    void setMinimumTitleScale(double factor) { minimumTitleScale_ = factor; }
    void setScale(double scale);
    // Stretched across the width it is given, the label centred in it.
    void setFillsWidth(bool fills);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont titleFont() const;
    double symbolSize() const;
    double symbolFrame() const;
    double contentWidth(const QFont& font) const;

    Style style_;
    std::string leadingSymbol_;
    double leadingFrame_ = 0;
    std::string trailingSymbol_;
    double trailingSpacing_ = 0;
    double minimumTitleScale_ = 1;
    double scale_ = 1;
};

}  // namespace tess

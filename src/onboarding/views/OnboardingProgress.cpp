/*
 * Draws the step dots itself in paintEvent and leaves the words to a child label. The label sits
 * in the layout behind a left margin equal to textInset(), and that margin is recomputed whenever
 * the dots are shown or hidden, so the text never overlaps them. setStep clamps the step, then
 * updates the text, the accessible name and the dots together.
 */
#include "onboarding/views/OnboardingProgress.h"

#include "controls/StudioTheme.h"
#include "onboarding/OnboardingSteps.h"
#include "onboarding/OnboardingStrings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tess {
namespace {

constexpr double kDotHeight = 6;
constexpr double kCurrentDotWidth = 26;
constexpr double kDotWidth = 7;
constexpr double kSpacing = 7;

}  // namespace

OnboardingProgress::OnboardingProgress(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("onboardingProgress"));
    text_ = new QLabel(this);
    text_->setObjectName(QStringLiteral("onboardingProgressText"));
    text_->setFont(StudioTheme::font(10));
    QPalette palette = text_->palette();
    palette.setColor(QPalette::WindowText, StudioTheme::white(0.92f));
    text_->setPalette(palette);
    // The element's own label says it all; the text is not read a second time.
    text_->setAccessibleName(QString());
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(text_);
    layout->setContentsMargins(int(std::ceil(textInset())), 0, 0, 0);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setStep(0);
}

void OnboardingProgress::setStep(int step) {
    // Steps out of range are clamped: -1 becomes 0, and 9 becomes 4.
    step_ = std::clamp(step, 0, kSteps - 1);
    const QString name = QString::fromUtf8(onboardingSteps()[std::size_t(step_)].name);
    text_->setText(QString::fromUtf8(onboarding_strings::kProgress).arg(step_ + 1).arg(name));
    setAccessibleName(
        QString::fromUtf8(onboarding_strings::kProgressAccessible).arg(step_ + 1).arg(name));
    update();
}

void OnboardingProgress::setShowsDots(bool shows) {
    if (showsDots_ == shows) {
        return;
    }
    showsDots_ = shows;
    layout()->setContentsMargins(int(std::ceil(textInset())), 0, 0, 0);
    updateGeometry();
    update();
}

double OnboardingProgress::dotsWidth() const {
    if (!showsDots_) {
        return 0;
    }
    // The current dot is 26 wide, the four others 7 each, with four gaps of 7: 26 + 28 + 28 = 82.
    return kCurrentDotWidth + (kSteps - 1) * kDotWidth + (kSteps - 1) * kSpacing;
}

double OnboardingProgress::textInset() const {
    // The text keeps 7 points of leading space of its own, after the dots or without them.
    const double dots = showsDots_ ? dotsWidth() + kSpacing : 0;
    return dots + kSpacing;
}

QSize OnboardingProgress::sizeHint() const {
    const QSize text = text_->sizeHint();
    // The height is at least the dot height, 6, so the dots fit even beside a shorter label.
    return {int(std::ceil(textInset())) + text.width(), std::max(text.height(), 6)};
}

void OnboardingProgress::paintEvent(QPaintEvent*) {
    if (!showsDots_) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    double x = 0;
    // The dots are centred vertically and laid out left to right, each one followed by a 7-point
    // gap. Only the current step's dot is long and in the accent colour.
    const double y = (height() - kDotHeight) / 2;
    for (int i = 0; i < kSteps; ++i) {
        const bool current = i == step_;
        const double width = current ? kCurrentDotWidth : kDotWidth;
        painter.setBrush(current ? StudioTheme::peach() : StudioTheme::white(0.18f));
        painter.drawRoundedRect(QRectF(x, y, width, kDotHeight), kDotHeight / 2, kDotHeight / 2);
        x += width + kSpacing;
    }
}

}  // namespace tess

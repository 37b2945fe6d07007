/*
 * Holds one onboarding page and fits it to the area. place() picks the area's layout from its
 * size, measures the page's natural height at full width (cached by naturalHeight), and when that
 * height is too tall it re-arranges the page at smaller scales until it fits, then centres it.
 * Both resizeEvent and setPage run place(). setPage swaps pages, and when animated it cross-fades
 * a snapshot of the old page against the new one, using the one animation held in fade_.
 */
#include "onboarding/views/OnboardingFittedContent.h"

#include "onboarding/views/OnboardingPage.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QResizeEvent>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace tess {
namespace {

// A negative height means the page reports no height for a width, so its size hint's height is
// used instead.
int heightAt(const QWidget& page, int width) {
    const int height = page.heightForWidth(width);
    return height >= 0 ? height : page.sizeHint().height();
}

}  // namespace

OnboardingFittedContent::OnboardingFittedContent(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("onboardingPageArea"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// The scale comes from the page's last arrangement; an area with no page counts as unscaled.
double OnboardingFittedContent::scale() const {
    return page_ != nullptr ? page_->scale() : 1.0;
}

bool OnboardingFittedContent::fading() const {
    return fade_ != nullptr;
}

void OnboardingFittedContent::setPage(OnboardingPage* page, bool animated) {
    // A fade still running, and its snapshot, are removed before the new page goes in, so two
    // fades never overlap.
    if (fade_ != nullptr) {
        fade_->stop();
        delete fade_.data();
    }
    delete fadingOut_.data();
    OnboardingPage* old = page_;
    page_ = page;
    // The cached natural height was measured for the old page, so it is dropped.
    natural_.reset();
    page_->setParent(this);
    place();
    page_->show();
    // The first page has nothing to fade from.
    if (old == nullptr) {
        return;
    }
    if (!animated) {
        delete old;
        return;
    }
    // The old page leaves as a picture of itself, so it no longer takes clicks while it fades.
    auto* snapshot = new QLabel(this);
    // The picture and geometry are taken before the old page is deleted, because the deleted page
    // can no longer be read.
    snapshot->setPixmap(old->grab());
    snapshot->setGeometry(old->geometry());
    snapshot->setAttribute(Qt::WA_TransparentForMouseEvents);
    delete old;
    snapshot->show();
    fadingOut_ = snapshot;
    auto* outEffect = new QGraphicsOpacityEffect(snapshot);
    snapshot->setGraphicsEffect(outEffect);
    // The new page starts fully transparent. One animation drives both effects, so at every step
    // the two opacities add up to 1.
    auto* inEffect = new QGraphicsOpacityEffect(page_);
    inEffect->setOpacity(0);
    page_->setGraphicsEffect(inEffect);

    auto* fade = new QVariantAnimation(this);
    fade->setDuration(kFadeMilliseconds);
    fade->setEasingCurve(QEasingCurve::InOutQuad);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    connect(fade, &QVariantAnimation::valueChanged, this, [outEffect, inEffect](const QVariant& v) {
        outEffect->setOpacity(1.0 - v.toDouble());
        inEffect->setOpacity(v.toDouble());
    });
    // A guarded pointer, checked in the handler, so a page deleted during the fade is not touched.
    QPointer<OnboardingPage> incoming = page_;
    connect(fade, &QVariantAnimation::finished, this, [this, incoming] {
        delete fadingOut_.data();
        if (incoming != nullptr) {
            incoming->setGraphicsEffect(nullptr);
        }
        // deleteLater is used because the animation is still inside its finished signal. fade_ is
        // cleared at once, so fading() reports false from here on.
        fade_->deleteLater();
        fade_ = nullptr;
    });
    fade_ = fade;
    fade->start();
}

void OnboardingFittedContent::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

void OnboardingFittedContent::place() {
    // With no page, the last wide flag is kept.
    const bool wide = page_ != nullptr ? page_->content().wide : layout_.wide;
    const OnboardingPageLayout layout = OnboardingPageLayout::forPage(wide, width(), height());
    // Only the compact and wide flags decide whether pageLayoutChanged is emitted; other layout
    // fields can change without it.
    const bool changed = layout.compact != layout_.compact || layout.wide != layout_.wide;
    layout_ = layout;
    if (page_ != nullptr) {
        // Measured at the full width first; when its natural height does not fit, the whole page
        // is drawn smaller, its lengths and fonts scaled alike. Frames the page has already are
        // not set again.
        const int natural = naturalHeight();
        double scale = fittedScale(height(), natural);
        if (scale >= 1.0) {
            page_->arrange(layout_, 1.0);
        }
        double pageWidth = width();
        int pageHeight = natural;
        // Fonts come in whole pixels, so a scaled page can come out a little taller than its
        // scale promises; a few smaller steps take up the difference.
        for (int attempt = 0; scale < 1.0 && attempt < 8; ++attempt) {
            page_->arrange(layout_, scale);
            // The width shrinks by the same factor as the fonts, so the text wraps as it did at
            // full size.
            pageWidth = std::floor(width() * scale);
            pageHeight = heightAt(*page_, int(pageWidth));
            if (pageHeight <= height()) {
                break;
            }
            scale *= 0.97;
        }
        // After eight tries the page can still be too tall, so its height is capped at the area's
        // and the rest is clipped; a negative area height counts as 0.
        pageHeight = std::min(pageHeight, std::max(height(), 0));
        // The page is centred: a 720-wide page in an 800-wide area sits at x = 40.
        const int x = int(std::lround((width() - pageWidth) / 2));
        const int y = int(std::lround((height() - pageHeight) / 2.0));
        page_->setGeometry(x, y, int(pageWidth), pageHeight);
    }
    if (changed) {
        Q_EMIT pageLayoutChanged();
    }
}

// Measures again only when the layout, the width or the device pixel ratio has changed. It
// arranges at scale 1 to measure, and place() then re-arranges at the fitted scale.
int OnboardingFittedContent::naturalHeight() {
    const qreal ratio = devicePixelRatioF();
    if (natural_ && natural_->layout == layout_ && natural_->width == width() &&
        natural_->pixelRatio == ratio) {
        return natural_->height;
    }
    page_->arrange(layout_, 1.0);
    const int height = heightAt(*page_, width());
    natural_ = Measure{layout_, width(), ratio, height};
    return height;
}

}  // namespace tess

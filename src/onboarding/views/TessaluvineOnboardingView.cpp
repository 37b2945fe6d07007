/*
 * Builds the first-start introduction as a column of three parts: a header with logo, brand and
 * Skip; an OnboardingFittedContent holding the current step's page; and a footer with the progress
 * and Back / Continue. Each step change goes through changeStep, which calls showPage and then
 * refreshNavigation. showPage always builds a fresh OnboardingPage from the step, the window
 * layout, the title size and the engagement model's tip offer. A window layout change re-arranges
 * the footer and remakes a page built for the other width. The engagement model records tip and
 * rating clicks, and its change signal remakes the last page when the tip offer flips.
 */
#include "onboarding/views/TessaluvineOnboardingView.h"

#include "controls/StudioTheme.h"
#include "onboarding/OnboardingSteps.h"
#include "onboarding/OnboardingStrings.h"
#include "onboarding/RavellineEngagement.h"
#include "onboarding/TessaluvineCommunity.h"
#include "onboarding/views/OnboardingButton.h"
#include "onboarding/views/OnboardingFittedContent.h"
#include "onboarding/views/OnboardingPage.h"
#include "onboarding/views/OnboardingProgress.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QShortcut>

namespace tess {
namespace {

const QColor kBackground = QColor(50, 44, 55);
constexpr int kHeaderSpacing = 10;
constexpr int kLogoSize = 36;
constexpr double kLogoRadius = 8;
constexpr int kNavigationSpacing = 12;
constexpr double kBackFrame = 20;
constexpr double kForwardSymbolSpacing = 12;

// Turns the UTF-8 C strings of onboarding_strings into QStrings.
QString qt(const char* text) {
    return QString::fromUtf8(text);
}

// The logo fitted into its square with rounded corners.
QPixmap roundedLogo(const QPixmap& picture, qreal ratio) {
    // The square is sized in device pixels and rounded up, so a ratio of 1.1 gives ceil(39.6) = 40
    // and the logo never comes out short.
    const int side = int(std::ceil(kLogoSize * ratio));
    QPixmap logo(side, side);
    // Transparent first, so the corners cut off by the rounded clip stay see-through.
    logo.fill(Qt::transparent);
    QPainter painter(&logo);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    // The radius is scaled with the side, so the corner still measures kLogoRadius logical pixels
    // once the device pixel ratio is set.
    clip.addRoundedRect(QRectF(0, 0, side, side), kLogoRadius * ratio, kLogoRadius * ratio);
    painter.setClipPath(clip);
    // The picture keeps its aspect and is centred: a 200×100 picture in a 72-pixel square becomes
    // 72×36, with 18 pixels left above and below.
    const QSizeF fitted = QSizeF(picture.size()).scaled(QSizeF(side, side), Qt::KeepAspectRatio);
    painter.drawPixmap(QRectF((side - fitted.width()) / 2, (side - fitted.height()) / 2,
                              fitted.width(), fitted.height()),
                       picture, QRectF(picture.rect()));
    // Painting is finished before the pixmap's ratio is changed and the pixmap is returned.
    painter.end();
    // With the ratio set, the label shows the larger pixmap inside its kLogoSize logical square.
    logo.setDevicePixelRatio(ratio);
    return logo;
}

// The navigation row asks for its widest: its forward button stretches it to its maximum width
// wherever the footer has the room.
class NavigationRow : public QWidget {
public:
    using QWidget::QWidget;
    QSize sizeHint() const override {
        QSize hint = QWidget::sizeHint();
        // QWIDGETSIZE_MAX means no cap, so the plain hint is used; applyWindowLayout sets the cap
        // from navigationMaxWidth.
        if (maximumWidth() < QWIDGETSIZE_MAX) {
            hint.setWidth(std::max(hint.width(), maximumWidth()));
        }
        return hint;
    }
};

// Text colour is the theme's white at `opacity`, set through the WindowText role of the label's
// own palette.
QLabel* inkLabel(const QString& text, const QFont& font, float opacity, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, StudioTheme::white(opacity));
    label->setPalette(palette);
    return label;
}

}  // namespace

TessaluvineOnboardingView::TessaluvineOnboardingView(Options options, QWidget* parent)
    : QWidget(parent),
      options_(std::move(options)),
      engagement_(std::make_unique<RavellineEngagement>(options_.preferences)) {
    setObjectName(QStringLiteral("onboarding"));
    // Without a caller-supplied opener, URLs go to the desktop's UrlOpener, whose answer is passed
    // through unchanged.
    if (!options_.openUrl) {
        options_.openUrl = [](const QUrl& url, UrlOpener::Answer answer) {
            UrlOpener::desktop().open(url, std::move(answer));
        };
    }
    // Without a caller-supplied source, pictures come from onboardingImage.
    if (!options_.pictures) {
        options_.pictures = &onboardingImage;
    }
    // Always the dark page colour, whatever the desktop's theme.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kBackground);
    palette.setColor(QPalette::WindowText, Qt::white);
    palette.setColor(QPalette::Highlight, StudioTheme::peach());
    setPalette(palette);

    // The header is built before pageArea_ and the footer, but all three are added in visual
    // order; the page area gets the stretch.
    column_ = new QVBoxLayout(this);
    column_->setSpacing(0);
    QWidget* header = buildHeader();
    pageArea_ = new OnboardingFittedContent(this);
    footer_ = buildFooter();
    column_->addWidget(header);
    column_->addWidget(pageArea_, 1);
    column_->addWidget(footer_);
    // Header and footer are drawn above the page.
    header->raise();
    footer_->raise();

    connect(pageArea_, &OnboardingFittedContent::pageLayoutChanged, this, [this] {
        // A page made for the other window layout is made anew.
        if (page() != nullptr && page()->content().wide != layout_.wide) {
            showPage(false);
        }
    });
    connect(engagement_.get(), &RavellineEngagement::changed, this, [this] {
        // The tip is offered or withdrawn on the last step's page.
        if (step_ == kLastStep && page() != nullptr &&
            page()->content().offersWebsiteTip != engagement_->offersWebsiteTip()) {
            showPage(false);
        }
    });
    // Return and Enter press the primary button (Continue, or Start creating on the last step)
    // as a dialog's default button; a focused button keeps them and is pressed itself.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        // WindowShortcut lets the key fire wherever the focus is in this window.
        auto* primary = new QShortcut(QKeySequence(key), this);
        primary->setContext(Qt::WindowShortcut);
        connect(primary, &QShortcut::activated, this, [this] {
            // A disabled primary button makes Return and Enter do nothing.
            if (forward_->isEnabled()) {
                forward_->click();
            }
        });
    }
    // The first layout comes from the current size; resizeEvent corrects it once the real size
    // arrives.
    layout_ = OnboardingLayout::forWindow(width(), height());
    applyWindowLayout();
    // The first page appears without animation, at step 0.
    showPage(false);
    refreshNavigation();
}

TessaluvineOnboardingView::~TessaluvineOnboardingView() = default;

OnboardingPage* TessaluvineOnboardingView::page() const {
    return pageArea_->page();
}

QWidget* TessaluvineOnboardingView::buildHeader() {
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("onboardingHeader"));
    header->setMinimumHeight(OnboardingLayout::kHeaderMinimumHeight);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kHeaderSpacing);

    // A null picture leaves logo_ null and the row starts with the brand text.
    const QPixmap picture = options_.pictures(kOnboardingLogo);
    if (!picture.isNull()) {
        logo_ = new QLabel(header);
        logo_->setObjectName(QStringLiteral("onboardingLogo"));
        logo_->setAccessibleName(QString());
        logo_->setFixedSize(kLogoSize, kLogoSize);
        logo_->setPixmap(roundedLogo(picture, devicePixelRatioF()));
        row->addWidget(logo_, 0, Qt::AlignVCenter);
    }
    auto* brand = new QVBoxLayout;
    brand->setSpacing(1);
    brand->addWidget(inkLabel(qt(onboarding_strings::kBrand),
                              StudioTheme::font(19, QFont::DemiBold), 1.0f, header));
    brand->addWidget(
        inkLabel(qt(onboarding_strings::kBrandCaption), StudioTheme::font(10), 0.92f, header));
    row->addLayout(brand);
    row->addStretch(1);

    // Skip calls finish when one was given; otherwise the click has no effect.
    skip_ = new OnboardingButton(qt(onboarding_strings::kSkip), {.primary = false, .compact = true},
                                 header);
    skip_->setObjectName(QStringLiteral("onboardingSkip"));
    skip_->setMinimumTitleScale(0.8);
    connect(skip_, &QAbstractButton::clicked, this, [this] {
        if (options_.finish) {
            options_.finish();
        }
    });
    row->addWidget(skip_, 0, Qt::AlignVCenter);
    return header;
}

QWidget* TessaluvineOnboardingView::buildFooter() {
    auto* footer = new QWidget(this);
    footer->setObjectName(QStringLiteral("onboardingFooter"));
    // The direction set here is only a start; applyWindowLayout resets it and adds the footer's
    // items.
    footerLayout_ = new QBoxLayout(QBoxLayout::TopToBottom, footer);
    footerLayout_->setContentsMargins(0, 0, 0, 0);

    // progress_ and navigation_ are parented to the footer but placed by applyWindowLayout, not
    // here.
    progress_ = new OnboardingProgress(footer);

    navigation_ = new NavigationRow(footer);
    navigation_->setObjectName(QStringLiteral("onboardingNavigation"));
    navigation_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(navigation_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kNavigationSpacing);
    // Back has no visible text, only the chevron; its accessible name carries the word.
    back_ = new OnboardingButton(QString(), {.primary = false, .compact = false}, navigation_);
    back_->setObjectName(QStringLiteral("onboardingBack"));
    back_->setAccessibleName(qt(onboarding_strings::kBack));
    back_->setLeadingSymbol("chevron.left", kBackFrame);
    connect(back_, &QAbstractButton::clicked, this, &TessaluvineOnboardingView::goBack);
    row->addWidget(back_);
    forward_ = new OnboardingButton(qt(onboarding_strings::kContinue),
                                    {.primary = true, .compact = false}, navigation_);
    forward_->setObjectName(QStringLiteral("onboardingContinue"));
    forward_->setTrailingSymbol("arrow.right", kForwardSymbolSpacing);
    forward_->setMinimumTitleScale(0.7);
    // Together with stretch 1 below, this lets Continue take the width NavigationRow claims.
    forward_->setFillsWidth(true);
    connect(forward_, &QAbstractButton::clicked, this, &TessaluvineOnboardingView::goForward);
    row->addWidget(forward_, 1);
    return footer;
}

void TessaluvineOnboardingView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const OnboardingLayout layout = OnboardingLayout::forWindow(width(), height());
    // Only a change between wide/narrow or short/tall re-arranges; other resizes leave the footer
    // as it is.
    if (layout.wide != layout_.wide || layout.isShort != layout_.isShort) {
        layout_ = layout;
        applyWindowLayout();
    }
}

void TessaluvineOnboardingView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The keyboard starts where Return acts, so Space and Return both go forward.
    const QWidget* focused = QApplication::focusWidget();
    if (focused == nullptr || !isAncestorOf(focused)) {
        forward_->setFocus(Qt::OtherFocusReason);
    }
    // Called on every showing, not just the first.
    engagement_->observeStorefront();
    Q_EMIT appeared();
}

void TessaluvineOnboardingView::applyWindowLayout() {
    const int side = int(layout_.sideMargin());
    column_->setContentsMargins(side, int(OnboardingLayout::kTopMargin), side,
                                int(OnboardingLayout::kBottomMargin));

    // Short: progress and navigation in one centred row; otherwise a centred column.
    while (footerLayout_->count() > 0) {
        // Deleting the layout items does not delete progress_ or navigation_; they stay children
        // of the footer and are re-added below.
        delete footerLayout_->takeAt(0);
    }
    footerLayout_->setContentsMargins(0, int(layout_.footerGap()), 0, 0);
    footerLayout_->setSpacing(int(layout_.footerSpacing()));
    progress_->setShowsDots(layout_.showsDots());
    // This cap is the width NavigationRow::sizeHint reports; updateGeometry makes the layouts ask
    // again.
    navigation_->setMaximumWidth(int(layout_.navigationMaxWidth()));
    navigation_->updateGeometry();
    if (layout_.isShort) {
        footerLayout_->setDirection(QBoxLayout::LeftToRight);
        footerLayout_->addStretch(1);
        footerLayout_->addWidget(progress_, 0, Qt::AlignVCenter);
        footerLayout_->addWidget(navigation_, 0, Qt::AlignVCenter);
        footerLayout_->addStretch(1);
    } else {
        footerLayout_->setDirection(QBoxLayout::TopToBottom);
        footerLayout_->addWidget(progress_, 0, Qt::AlignHCenter);
        footerLayout_->addWidget(navigation_, 0, Qt::AlignHCenter);
    }
    // A page is remade only when it was built for the other width.
    if (page() != nullptr && page()->content().wide != layout_.wide) {
        showPage(false);
    }
}

void TessaluvineOnboardingView::goBack() {
    // On the first step Back does nothing, though it is hidden there anyway.
    if (step_ > 0) {
        changeStep(step_ - 1);
    }
}

void TessaluvineOnboardingView::goForward() {
    // On the last step step_ stays at kLastStep and finish is called when set.
    if (step_ == kLastStep) {
        if (options_.finish) {
            options_.finish();
        }
        return;
    }
    changeStep(step_ + 1);
}

void TessaluvineOnboardingView::changeStep(int step) {
    // The focus is read before the page is replaced, because the old page's buttons are about to
    // go.
    const QWidget* focused = QApplication::focusWidget();
    // Out-of-range steps are pinned: 5 becomes kLastStep (4) and -1 becomes 0.
    step_ = std::clamp(step, 0, kLastStep);
    // Animated only when motion is allowed and the view is visible; a hidden view just swaps
    // pages.
    showPage(!options_.reduceMotion && isVisible());
    refreshNavigation();
    // The focus stays on Skip, Continue or a Back still shown; from anywhere else (Back on the
    // first step, a button of the page left behind) it goes to the primary button rather than
    // to whatever comes next in the chain.
    const bool stays =
        focused == skip_ || focused == forward_ || (focused == back_ && back_->isVisible());
    if (!stays) {
        forward_->setFocus(Qt::OtherFocusReason);
    }
}

void TessaluvineOnboardingView::showPage(bool animated) {
    OnboardingPage::Content content;
    content.step = step_;
    content.wide = layout_.wide;
    content.titleSize = options_.titleSize;
    // step_ stays within 0..kLastStep, so the index into onboardingSteps stays in range.
    content.picture = options_.pictures(onboardingSteps()[std::size_t(step_)].picture);
    content.offersWebsiteTip = engagement_->offersWebsiteTip();
    auto* page = new OnboardingPage(std::move(content));
    // The coffee button opens the tip page and the rate button opens the review page.
    connect(page, &OnboardingPage::coffeeClicked, this, [this] { openCommunityPage(true); });
    connect(page, &OnboardingPage::rateClicked, this, [this] { openCommunityPage(false); });
    pageArea_->setPage(page, animated);
}

void TessaluvineOnboardingView::refreshNavigation() {
    progress_->setStep(step_);
    back_->setVisible(step_ > 0);
    forward_->setText(qt(step_ == kLastStep ? onboarding_strings::kStartCreating
                                            : onboarding_strings::kContinue));
    // The text changes length between Continue and Start creating, so the button's size hint is
    // asked for again.
    forward_->updateGeometry();
}

void TessaluvineOnboardingView::openCommunityPage(bool tip) {
    // The click is remembered first, for the thanks sheet too; the step stays.
    engagement_->recordClick(tip ? RavellineEngagement::Action::tip
                                 : RavellineEngagement::Action::review);
    // The click is recorded before the browser is asked, so it counts even if nothing opens the
    // page.
    const std::string& address =
        tip ? TessaluvineCommunity::tips() : TessaluvineCommunity::review();
    const QUrl page(QString::fromStdString(address));
    // The answer may come once the step has changed or the onboarding has ended.
    options_.openUrl(page, [view = QPointer<TessaluvineOnboardingView>(this), page](bool opened) {
        // The note appears only when nothing opened the page and the view and a page still exist;
        // it goes on the page showing at answer time.
        if (opened || view == nullptr || view->page() == nullptr) {
            return;
        }
        view->page()->showSupportNote(
            qt(onboarding_strings::kNothingOpensPage).arg(page.toString(QUrl::FullyEncoded)));
    });
}

}  // namespace tess

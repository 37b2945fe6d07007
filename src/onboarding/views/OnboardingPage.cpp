/*
 * Builds one onboarding step's page and sets all of its sizes. The constructor makes a hand-placed
 * frame that holds the picture and the copy column, in a row when wide and in a column when
 * narrow. The copy is built from the step's table entry: the title, the text, and either the
 * bullet rows or the support block. arrange() is the only place where lengths and fonts are set.
 * It multiplies every base length by the scale and skips the work when the layout, scale and pixel
 * ratio match the last call. heightForWidth and placeFrame both cap the frame at its maximum
 * width, which the page area relies on when it measures and centres the page.
 */
#include "onboarding/views/OnboardingPage.h"

#include "controls/StudioTheme.h"
#include "onboarding/OnboardingSteps.h"
#include "onboarding/OnboardingStrings.h"
#include "onboarding/views/OnboardingButton.h"
#include "platform/views/IconProvider.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tess {
namespace {

// Base lengths in logical pixels at scale 1; arrange multiplies each one by the current scale.
constexpr double kIconSize = 22;
constexpr double kIconFrame = 28;
constexpr double kBulletRowSpacing = 14;
constexpr double kBulletTextSpacing = 5;
constexpr double kSupportSpacing = 12;
constexpr double kCopyMaxWidth = 490;
constexpr double kLineSpacing = 3;
// Text sizes of the desktop's named styles, in logical pixels.
constexpr double kBody = 13;
constexpr double kCallout = 12;
constexpr double kHeadline = 13;
constexpr double kSubheadline = 11;
constexpr double kFootnote = 10;
constexpr double kCaption = 10;

// Rounds to the nearest whole pixel: 14 × 0.9 = 12.6 becomes 13.
int px(double length) {
    return int(std::lround(length));
}

// A picture fitted into its frame, its proportions kept, drawn smoothly; nothing when missing.
class PictureFrame : public QWidget {
public:
    PictureFrame(QPixmap picture, QWidget* parent) : QWidget(parent), picture_(std::move(picture)) {
        setObjectName(QStringLiteral("onboardingPicture"));
        setAccessibleName(QString());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (picture_.isNull() || width() <= 0 || height() <= 0) {
            return;
        }
        // The picture keeps its proportions and is centred: a 400×300 picture in a 200×200 frame
        // is drawn at 200×150, starting 25 pixels down.
        const QSizeF fitted = QSizeF(picture_.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
        const QRectF target((width() - fitted.width()) / 2, (height() - fitted.height()) / 2,
                            fitted.width(), fitted.height());
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.drawPixmap(target, picture_, QRectF(picture_.rect()));
    }

private:
    QPixmap picture_;
};

// Plain text that wraps, coloured white at the given opacity. The Minimum vertical policy keeps
// the label from being squeezed below its hinted height.
QLabel* wrappingLabel(QWidget* parent, const QString& text, float opacity) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, StudioTheme::white(opacity));
    label->setPalette(palette);
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    return label;
}

QString qt(const char* text) {
    return QString::fromUtf8(text);
}

}  // namespace

OnboardingPage::OnboardingPage(Content content, QWidget* parent)
    : QWidget(parent), content_(std::move(content)) {
    setObjectName(QStringLiteral("onboardingPage"));
    // Placed by hand (see placeFrame): as wide as it may be, centred.
    frame_ = new QWidget(this);

    // content_.picture may be null; the frame then paints nothing.
    picture_ = new PictureFrame(content_.picture, frame_);
    copy_ = buildCopy();
    if (content_.wide) {
        frameLayout_ = new QHBoxLayout(frame_);
        frameLayout_->addWidget(picture_, 0, Qt::AlignVCenter);
        frameLayout_->addWidget(copy_, 1, Qt::AlignVCenter);
    } else {
        frameLayout_ = new QVBoxLayout(frame_);
        frameLayout_->addWidget(picture_);
        frameLayout_->addWidget(copy_);
    }
    frameLayout_->setContentsMargins(0, 0, 0, 0);
    // Arranged once at a nominal 1000 by 700 so the page has frames from the start. The page
    // area's arrange for its real size replaces them.
    arrange(OnboardingPageLayout::forPage(content_.wide, 1000, 700), 1);
}

QWidget* OnboardingPage::buildCopy() {
    // content_.step must be a valid index into the steps table.
    const OnboardingStep& step = onboardingSteps()[std::size_t(content_.step)];
    auto* copy = new QWidget(frame_);
    copy->setObjectName(QStringLiteral("onboardingCopy"));
    copy->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    copyLayout_ = new QVBoxLayout(copy);
    copyLayout_->setContentsMargins(0, 0, 0, 0);

    title_ = wrappingLabel(copy, qt(step.title), 1.0f);
    title_->setObjectName(QStringLiteral("onboardingTitle"));
    // The title may contain line breaks; its accessible name reads it as a single line.
    title_->setAccessibleName(qt(step.title).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    copyLayout_->addWidget(title_);

    // The text starts empty. arrange fills it as rich text with a line-height wrapper and takes
    // the words back from the accessible name, so the accessible name is the only place the plain
    // text is kept.
    text_ = wrappingLabel(copy, QString(), 0.92f);
    text_->setObjectName(QStringLiteral("onboardingText"));
    text_->setTextFormat(Qt::RichText);
    text_->setAccessibleName(qt(step.text));
    copyLayout_->addWidget(text_);

    // Support steps get the support block instead of bullets. bulletsLayout_ then stays null, and
    // arrange skips the bullet spacing.
    if (step.support) {
        buildSupport(copyLayout_);
        return copy;
    }
    auto* bullets = new QWidget(copy);
    bulletsLayout_ = new QVBoxLayout(bullets);
    bulletsLayout_->setContentsMargins(0, 0, 0, 0);
    for (const OnboardingBullet& b : step.bullets) {
        auto* row = new QWidget(bullets);
        row->setObjectName(QStringLiteral("onboardingBullet"));
        // Read as one element: its title, then its detail.
        row->setAccessibleName(qt(b.title) + QStringLiteral(", ") + qt(b.detail));
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        auto* icon = new QLabel(row);
        icon->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        // The symbol name is stored on the label so that arrange can redraw the icon at each scale
        // and pixel ratio.
        icon->setProperty("symbol", QString::fromUtf8(b.symbol));
        rowLayout->addWidget(icon, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setContentsMargins(0, 0, 0, 0);
        auto* title = wrappingLabel(row, qt(b.title), 1.0f);
        auto* detail = wrappingLabel(row, qt(b.detail), 0.92f);
        texts->addWidget(title);
        texts->addWidget(detail);
        rowLayout->addLayout(texts, 1);
        bulletsLayout_->addWidget(row);
        // The row's layouts are kept so arrange can set their spacing on every call.
        bulletRows_.push_back({row, icon, title, detail, rowLayout, texts});
        bullets_.push_back(row);
    }
    copyLayout_->addWidget(bullets);
    return copy;
}

void OnboardingPage::showSupportNote(const QString& text) {
    // Pages without the support block have no note, and the call does nothing.
    if (note_ == nullptr) {
        return;
    }
    note_->setText(text);
    note_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void OnboardingPage::buildSupport(QBoxLayout* copy) {
    auto* block = new QWidget(copy_);
    block->setObjectName(QStringLiteral("onboardingSupport"));
    supportLayout_ = new QVBoxLayout(block);
    supportLayout_->setContentsMargins(0, 0, 0, 0);
    const OnboardingButton::Style style{.primary = false, .compact = false};
    // The coffee button exists only when the tip is offered; otherwise coffee_ stays null, and
    // arrange skips it.
    if (content_.offersWebsiteTip) {
        coffee_ = new OnboardingButton(qt(onboarding_strings::kCoffee), style, block);
        coffee_->setObjectName(QStringLiteral("onboardingCoffee"));
        coffee_->setAccessibleDescription(qt(onboarding_strings::kCoffeeHint));
        coffee_->setLeadingSymbol("cup.and.saucer");
        coffee_->setFillsWidth(true);
        connect(coffee_, &QAbstractButton::clicked, this, &OnboardingPage::coffeeClicked);
        supportLayout_->addWidget(coffee_);
    }
    rate_ = new OnboardingButton(qt(onboarding_strings::kRate), style, block);
    rate_->setObjectName(QStringLiteral("onboardingRate"));
    rate_->setLeadingSymbol("star");
    rate_->setFillsWidth(true);
    connect(rate_, &QAbstractButton::clicked, this, &OnboardingPage::rateClicked);
    supportLayout_->addWidget(rate_);
    // The note's font is set in arrange, like every other font on the page.
    note_ = wrappingLabel(block, qt(onboarding_strings::kSupportNote), 0.92f);
    note_->setObjectName(QStringLiteral("onboardingSupportNote"));
    supportLayout_->addWidget(note_);
    copy->addWidget(block);
}

void OnboardingPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeFrame();
}

void OnboardingPage::placeFrame() {
    // The frame is the page's width capped at the maximum that arrange set, and its height at that
    // width, capped at the page's height; then it is centred. For example, a 1000-wide page with a
    // 700 maximum puts the frame at x = 150.
    const int inner = std::min(width(), frame_->maximumWidth());
    const int height = std::min(this->height(), heightForWidth(inner));
    frame_->setGeometry((width() - inner) / 2, (this->height() - height) / 2, inner, height);
}

int OnboardingPage::heightForWidth(int width) const {
    // Uses the same cap as placeFrame, so the height reported here is the height the frame is
    // actually given.
    const int inner = std::min(width, frame_->maximumWidth());
    const int height = frame_->heightForWidth(inner);
    return height >= 0 ? height : frame_->sizeHint().height();
}

void OnboardingPage::arrange(const OnboardingPageLayout& layout, double scale) {
    // The pixel ratio is part of the key, so moving to a screen with another ratio re-arranges the
    // page and redraws the icons sharply.
    const Arrangement wanted{layout, scale, devicePixelRatioF()};
    if (arranged_ == wanted) {
        return;
    }
    arranged_ = wanted;
    // Counts only arrangements that were actually applied, not calls skipped by the check above.
    ++arrangeCount_;
    scale_ = scale;
    const bool compact = layout.compact;
    frameLayout_->setSpacing(px(layout.spacing * scale));
    copyLayout_->setSpacing(px(layout.copySpacing * scale));

    if (content_.wide) {
        // With no picture width in the layout the picture takes no width, and the row's width
        // counts only the spacing and the copy.
        const double pictureWidth = layout.pictureWidth.value_or(0);
        picture_->setFixedSize(px(pictureWidth * scale), px(layout.pictureHeight * scale));
        const double copyWidth = layout.copyMaxWidth.value_or(kCopyMaxWidth);
        copy_->setMaximumWidth(px(copyWidth * scale));
        // For example, a 300 picture, 40 spacing and 490 copy make 830. That is used when the
        // layout's maximum is larger; either way it is then scaled.
        const double rowWidth =
            std::min(layout.maxWidth, pictureWidth + layout.spacing + copyWidth);
        frame_->setMaximumWidth(px(rowWidth * scale));
    } else {
        // In a narrow layout the picture spans the column's width at a fixed height, undoing any
        // fixed width left from a wide arrangement.
        picture_->setMinimumWidth(0);
        picture_->setMaximumWidth(QWIDGETSIZE_MAX);
        picture_->setFixedHeight(px(layout.pictureHeight * scale));
        picture_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        frame_->setMaximumWidth(px(layout.maxWidth * scale));
    }

    QFont title = StudioTheme::font(layout.titleSize(content_.titleSize) * scale, QFont::Bold);
    title.setLetterSpacing(QFont::AbsoluteSpacing, -1.2 * scale);
    title_->setFont(title);

    const QFont body = StudioTheme::font((compact ? kCallout : kBody) * scale);
    text_->setFont(body);
    // The text's lines sit 3 points further apart than the font's own spacing.
    const double lineHeight = QFontMetricsF(body).lineSpacing();
    // The extra 3 points become a percentage of the font's line spacing: a line spacing of 16 at
    // scale 1 gives (16 + 3) / 16 = 118.75, rounded to 119%.
    const int percent = int(std::lround(100.0 * (lineHeight + kLineSpacing * scale) / lineHeight));
    text_->setText(QStringLiteral("<div style=\"line-height:%1%\">%2</div>")
                       .arg(percent)
                       .arg(text_->accessibleName().toHtmlEscaped()));

    if (bulletsLayout_ != nullptr) {
        bulletsLayout_->setSpacing(px(layout.bulletSpacing * scale));
    }
    const QFont bulletTitle = compact ? StudioTheme::font(kSubheadline * scale, QFont::DemiBold)
                                      : StudioTheme::font(kHeadline * scale, QFont::Bold);
    const QFont bulletDetail = StudioTheme::font((compact ? kCaption : kSubheadline) * scale);
    // At least 1 pixel, so a very small scale still asks for a real pixmap size.
    const int icon = std::max(1, px(kIconSize * scale));
    for (const Bullet& b : bulletRows_) {
        b.rowLayout->setSpacing(px(kBulletRowSpacing * scale));
        b.textLayout->setSpacing(px(kBulletTextSpacing * scale));
        b.icon->setFixedWidth(px(kIconFrame * scale));
        b.icon->setPixmap(IconProvider::pixmap(b.icon->property("symbol").toString().toStdString(),
                                               StudioTheme::peach(), icon, devicePixelRatioF()));
        b.title->setFont(bulletTitle);
        b.detail->setFont(bulletDetail);
    }

    if (supportLayout_ != nullptr) {
        supportLayout_->setSpacing(px(kSupportSpacing * scale));
        // The coffee button may be null when the tip is not offered.
        for (OnboardingButton* button : {coffee_, rate_}) {
            if (button != nullptr) {
                button->setScale(scale);
            }
        }
        note_->setFont(StudioTheme::font(kFootnote * scale));
    }
    // The layout is activated at once so that heightForWidth reflects the new fonts and spacings
    // when placeFrame and the page area measure right after this call.
    frameLayout_->invalidate();
    frameLayout_->activate();
    placeFrame();
}

}  // namespace tess

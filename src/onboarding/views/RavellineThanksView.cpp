/*
 * Builds a fixed-width thank-you sheet. A header with a badge and an eyebrow, the copy, one row
 * button for each engagement action and a reset line sit inside a scroll area, with a footer below
 * that stays in view. The engagement object holds the shared state: each row click records its
 * action there, and its changed signal, like every local change, runs refresh(). refresh() shows
 * or hides the tip row, sets each row's mark and sizes the wrapped texts. A row either opens its
 * page through the opener or, for share, hands the website link to the sharing presenter. Both
 * paths then call finish(), which runs the done callback.
 */
#include "onboarding/views/RavellineThanksView.h"

#include "controls/FittedScrollArea.h"
#include "controls/RoundedFill.h"
#include "controls/StudioButton.h"
#include "controls/StudioTheme.h"
#include "onboarding/OnboardingStrings.h"
#include "onboarding/TessaluvineCommunity.h"
#include "onboarding/views/CommunitySharePresenter.h"
#include "platform/views/IconProvider.h"
#include "platform/views/UrlOpener.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace tess {
namespace {

namespace text = onboarding_strings;
using Action = RavellineEngagement::Action;
using Treatment = StudioButtonStyle::Treatment;

QString tr8(const char* utf8) {
    return QString::fromUtf8(utf8);
}

QColor sheetBackground() {
    return StudioTheme::color(StudioColor::rgb(0.115f, 0.095f, 0.14f));
}

// The icons and detail of the rating row, on its accent fill.
QColor primaryInk(float opacity = 1.0f) {
    return StudioTheme::color({0.22f, 0.13f, 0.15f, opacity});
}

struct ActionText {
    const char* symbol;
    const char* title;
    const char* detail;
    const char* name;
};

ActionText actionText(Action action) {
    switch (action) {
        case Action::review:
            return {"star.bubble", text::kReviewTitle, text::kReviewDetail, "thanksReview"};
        case Action::tip:
            return {"heart.circle", text::kTipTitle, text::kTipDetail, "thanksTip"};
        case Action::share:
            return {"square.and.arrow.up", text::kShareTitle, text::kShareDetail, "thanksShare"};
        case Action::feedback:
            return {"bubble.left.and.bubble.right", text::kFeedbackTitle, text::kFeedbackDetail,
                    "thanksFeedback"};
    }
    return {};
}

// Share has no page of its own, so it falls through to the website, the same link share() hands
// on.
const std::string& address(Action action) {
    switch (action) {
        case Action::review:
            return TessaluvineCommunity::review();
        case Action::tip:
            return TessaluvineCommunity::tips();
        case Action::feedback:
            return TessaluvineCommunity::feedback();
        case Action::share:
            break;
    }
    return TessaluvineCommunity::website();
}

QLabel* label(const QString& content, const QFont& font, const QColor& color) {
    auto* l = new QLabel(content);
    l->setTextFormat(Qt::PlainText);
    l->setFont(font);
    QPalette palette = l->palette();
    palette.setColor(QPalette::WindowText, color);
    l->setPalette(palette);
    return l;
}

QLabel* iconLabel(const char* symbol, const QColor& color, int size, int frameWidth) {
    auto* l = new QLabel;
    l->setPixmap(IconProvider::pixmap(symbol, color, size));
    l->setFixedWidth(frameWidth);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

// The star in its rounded, lightly tinted square at the head of the sheet.
class Badge : public QWidget {
public:
    // A fixed 66-pixel square with corners rounded at 18 and a 30-pixel star centred in it: (66 −
    // 30) / 2 = 18 from each edge.
    Badge() {
        setFixedSize(66, 66);
        setAccessibleName(QString());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        fillRounded(painter, rect(), 18, StudioTheme::peach(0.12f));
        const int icon = 30;
        const QPixmap star =
            IconProvider::pixmap("star.bubble", StudioTheme::peach(), icon, devicePixelRatioF());
        painter.drawPixmap(QRect((width() - icon) / 2, (height() - icon) / 2, icon, icon), star);
    }
};

// A support row: a button whose label is its own row of icon, title, detail and mark, so its
// height is that row's rather than one title line's.
class ActionRowButton : public StudioButton {
public:
    // A fixed height, so the row's two lines of text decide it rather than the button's
    // single-title height; the width still comes from the base button.
    ActionRowButton(StudioButtonStyle style, int height)
        : StudioButton(QString(), style), height_(height) {
        setFixedHeight(height);
    }
    QSize sizeHint() const override { return {StudioButton::sizeHint().width(), height_}; }
    QSize minimumSizeHint() const override {
        return {StudioButton::minimumSizeHint().width(), height_};
    }

private:
    int height_;
};

QVBoxLayout* column(QWidget* owner, int spacing) {
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

}  // namespace

RavellineThanksView::RavellineThanksView(Support support, std::optional<Milestone> milestone,
                                         std::function<void()> done, QWidget* parent)
    : QWidget(parent), support_(support), milestone_(milestone), done_(std::move(done)) {
    setObjectName(QStringLiteral("thanksSheet"));
    // A fixed width, which lets refresh work out the heights of the wrapped texts.
    setFixedWidth(kWidth);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, sheetBackground());
    palette.setColor(QPalette::Highlight, StudioTheme::peach());
    setPalette(palette);

    // In a low window the texts and rows scroll, whole, above the footer, which stays in view.
    auto* body = new QWidget;
    // The body has padding on three sides only. The footer supplies the bottom padding and a top
    // gap of kSpacing.
    auto* layout = column(body, kSpacing);
    layout->setContentsMargins(kPadding, kPadding, kPadding, 0);
    layout->addWidget(makeHeader());
    layout->addWidget(makeCopy());
    layout->addWidget(makeActions());
    layout->addWidget(makeReset());
    scroll_ = new FittedScrollArea(body);
    scroll_->setObjectName(QStringLiteral("thanksScroll"));
    auto* sheet = column(this, 0);
    sheet->addWidget(scroll_);
    QWidget* footer = makeFooter();
    footer->layout()->setContentsMargins(kPadding, kSpacing, kPadding, kPadding);
    sheet->addWidget(footer);

    // refresh runs on every engagement change, and once here to set the starting state.
    connect(&support_.engagement, &RavellineEngagement::changed, this,
            &RavellineThanksView::refresh);
    refresh();
}

QString RavellineThanksView::eyebrow(std::optional<Milestone> milestone) {
    if (!milestone) {
        return tr8(text::kEyebrowGeneral);
    }
    // A milestone other than radio gets the export eyebrow.
    return tr8(*milestone == Milestone::radio ? text::kEyebrowRadio : text::kEyebrowExport);
}

QString RavellineThanksView::paragraph(bool offersTip) {
    return tr8(text::kThanksParagraphStart) + (offersTip ? tr8(text::kThanksParagraphTip) : "") +
           tr8(text::kThanksParagraphEnd);
}

StudioButton* RavellineThanksView::actionButton(Action action) const {
    // A hidden row, such as the tip row while the tip is not offered, is reported as having no
    // button.
    const auto found = rows_.find(action);
    return found != rows_.end() && !found->second.button->isHidden() ? found->second.button
                                                                     : nullptr;
}

QLabel* RavellineThanksView::mark(Action action) const {
    const auto found = rows_.find(action);
    return found != rows_.end() ? found->second.mark : nullptr;
}

QWidget* RavellineThanksView::makeHeader() {
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    row->addWidget(new Badge, 0, Qt::AlignTop);

    auto* titles = new QWidget;
    auto* layout = column(titles, 7);
    QFont eyebrowFont = StudioTheme::font(11, QFont::Bold);
    eyebrowFont.setLetterSpacing(QFont::AbsoluteSpacing, 1.4);
    eyebrow_ = label(eyebrow(milestone_), eyebrowFont, StudioTheme::peach());
    eyebrow_->setObjectName(QStringLiteral("thanksEyebrow"));
    layout->addWidget(eyebrow_);
    auto* title = label(tr8(text::kThanksTitle), StudioTheme::font(25, QFont::DemiBold),
                        StudioTheme::white(0.92f));
    title->setObjectName(QStringLiteral("thanksTitle"));
    layout->addWidget(title);
    row->addWidget(titles, 1, Qt::AlignTop);
    return header;
}

QWidget* RavellineThanksView::makeCopy() {
    auto* copy = new QWidget;
    auto* layout = column(copy, 10);
    layout->addWidget(label(tr8(text::kThanksLead), StudioTheme::font(16, QFont::DemiBold),
                            StudioTheme::white(0.92f)));
    // Built here with the tip sentence; refresh replaces it straight away to match the engagement.
    paragraph_ = label(paragraph(true), StudioTheme::font(14), StudioTheme::secondaryText());
    paragraph_->setObjectName(QStringLiteral("thanksParagraph"));
    paragraph_->setWordWrap(true);
    layout->addWidget(paragraph_);
    return copy;
}

QWidget* RavellineThanksView::makeActions() {
    auto* actions = new QWidget;
    auto* layout = column(actions, 10);
    for (const Action action : RavellineEngagement::allActions()) {
        const Row row = makeRow(action);
        // refresh and share look rows up with at(), so the tip and share actions must be among
        // allActions, or at() throws.
        rows_[action] = row;
        layout->addWidget(row.button);
        if (action == Action::share) {
            connect(row.button, &QAbstractButton::clicked, this, &RavellineThanksView::share);
        } else {
            connect(row.button, &QAbstractButton::clicked, this,
                    [this, action] { openPage(action); });
        }
    }
    return actions;
}

RavellineThanksView::Row RavellineThanksView::makeRow(Action action) {
    const ActionText words = actionText(action);
    const bool primary = action == Action::review;
    const StudioButtonStyle style{primary ? Treatment::primary : Treatment::secondary, false,
                                  false};
    // The button sizes itself by its title; here its content decides.
    const QFontMetrics titleMetrics(StudioTheme::font(14, QFont::DemiBold));
    const QFontMetrics detailMetrics(StudioTheme::font(12));
    // The row's height is its two text lines plus a 4-pixel gap, or the 23-pixel icon if that is
    // taller, plus 9 above and below. For example, lines of 19 and 16 give 39, so the button is 57
    // high.
    const int textHeight = titleMetrics.height() + 4 + detailMetrics.height();
    auto* button = new ActionRowButton(style, 2 * 9 + std::max(textHeight, 23));
    button->setObjectName(QString::fromUtf8(words.name));
    button->setAccessibleName(tr8(words.title));
    button->setAccessibleDescription(tr8(words.detail));
    button->setFillsWidth(true);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    const QColor ink = primary ? primaryInk() : StudioTheme::peach();
    const QColor detailInk = primary ? primaryInk(0.8f) : StudioTheme::secondaryText();
    const int padding = int(style.horizontalPadding());
    auto* content = new QHBoxLayout(button);
    content->setContentsMargins(padding, 9, padding, 9);
    content->setSpacing(14);
    content->addWidget(iconLabel(words.symbol, ink, 23, 30));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(label(tr8(words.title), StudioTheme::font(14, QFont::DemiBold),
                           StudioTheme::color(style.text())));
    texts->addWidget(label(tr8(words.detail), StudioTheme::font(12), detailInk));
    content->addLayout(texts);
    content->addStretch(1);
    auto* mark = new QLabel;
    mark->setObjectName(QString::fromUtf8(words.name) + QStringLiteral("Mark"));
    // The row's colour is stored on the mark so that refresh can redraw it in the same colour.
    mark->setProperty("ink", ink);
    content->addWidget(mark);
    // The labels let clicks through, so a click anywhere on the row presses the button.
    for (QLabel* child : button->findChildren<QLabel*>()) {
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    return {button, mark};
}

QWidget* RavellineThanksView::makeReset() {
    auto* reset = new QWidget;
    auto* layout = column(reset, 8);
    resetNote_ = label(QString(), StudioTheme::font(11), StudioTheme::secondaryText());
    resetNote_->setObjectName(QStringLiteral("thanksResetNote"));
    resetNote_->setWordWrap(true);
    layout->addWidget(resetNote_);
    reset_ = new StudioButton(tr8(text::kReset), {Treatment::secondary, true, false});
    reset_->setObjectName(QStringLiteral("thanksReset"));
    reset_->setAccessibleName(tr8(text::kReset));
    reset_->setToolTip(tr8(text::kResetHelp));
    connect(reset_, &QAbstractButton::clicked, this, &RavellineThanksView::resetClicks);
    layout->addWidget(reset_, 0, Qt::AlignLeft);
    return reset;
}

QWidget* RavellineThanksView::makeFooter() {
    auto* footer = new QWidget;
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(18);
    row->addWidget(
        label(tr8(text::kThanksFooter), StudioTheme::font(11), StudioTheme::secondaryText()), 0,
        Qt::AlignVCenter);
    row->addStretch(1);
    back_ = new StudioButton(tr8(text::kBackToStudio), {Treatment::primary, false, false});
    back_->setObjectName(QStringLiteral("thanksBack"));
    back_->setAccessibleName(tr8(text::kBackToStudio));
    connect(back_, &QAbstractButton::clicked, this, &RavellineThanksView::finish);
    row->addWidget(back_, 0, Qt::AlignVCenter);
    return footer;
}

void RavellineThanksView::refresh() {
    const bool offersTip = support_.engagement.offersWebsiteTip();
    paragraph_->setText(paragraph(offersTip));
    // The tip row shows only while the tip is offered.
    rows_.at(Action::tip).button->setVisible(offersTip);
    for (const auto& [action, row] : rows_) {
        const bool clicked = support_.engagement.hasClicked(action);
        const QColor ink = row.mark->property("ink").value<QColor>();
        // A clicked action gets a check mark; the others get an arrow and read as open.
        row.mark->setPixmap(IconProvider::pixmap(
            clicked ? "checkmark.circle.fill" : "arrow.up.right", ink, 13, devicePixelRatioF()));
        row.mark->setAccessibleName(tr8(clicked ? text::kPreviouslyClicked : text::kOpen));
    }
    resetNote_->setText(tr8(didReset_ ? text::kResetDoneNote : text::kResetNote));
    // The sheet's width is fixed, so the wrapped texts' heights are known: every line shows, and
    // the sheet is never squeezed below them.
    const int textWidth = kWidth - 2 * kPadding;
    paragraph_->setMinimumHeight(paragraph_->heightForWidth(textWidth));
    resetNote_->setMinimumHeight(resetNote_->heightForWidth(textWidth));
}

void RavellineThanksView::openPage(Action action) {
    // The link is built, the click recorded and the sheet refreshed before finish, because finish
    // may remove the sheet.
    const QUrl page(QString::fromStdString(address(action)));
    support_.engagement.recordClick(action);
    didReset_ = false;
    refresh();
    support_.opener.open(page);
    finish();
}

void RavellineThanksView::share() {
    // Chosen before the sheet closes: the sheet itself is no place for the menu, but it opens
    // where the button was, under it.
    QWidget* anchor = shareAnchor();
    // The button's screen position is read now, while the button still exists, because finish may
    // remove it.
    const QWidget* button = rows_.at(Action::share).button;
    const QPoint underButton = button->mapToGlobal(QPoint(0, button->height()));
    support_.engagement.recordClick(Action::share);
    didReset_ = false;
    refresh();
    finish();
    support_.sharing.show(anchor, QUrl(QString::fromStdString(TessaluvineCommunity::website())),
                          underButton);
}

QWidget* RavellineThanksView::shareAnchor() {
    // Prefers a main window's central widget over the window itself.
    const auto contentOf = [](QWidget* window) -> QWidget* {
        auto* main = qobject_cast<QMainWindow*>(window);
        return main != nullptr && main->centralWidget() != nullptr ? main->centralWidget() : window;
    };
    QWidget* own = window();
    // When the sheet is embedded in a window, that window is the anchor. When the sheet is a
    // window of its own, the first visible main window is used, and failing that the share button.
    if (own != this) {
        return contentOf(own);
    }
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMainWindow*>(top) != nullptr && top->isVisible()) {
            return contentOf(top);
        }
    }
    return rows_.at(Action::share).button;
}

void RavellineThanksView::resetClicks() {
    support_.engagement.resetClickedActions();
    didReset_ = true;
    refresh();
}

void RavellineThanksView::finish() {
    // The presenter may take the sheet away from under this call.
    const std::function<void()> done = done_;
    if (done) {
        done();
    }
}

void RavellineThanksView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Escape:
            finish();
            return;
        // Return and Enter press the back button, which finishes the sheet the same way Escape
        // does.
        case Qt::Key_Return:
        case Qt::Key_Enter:
            back_->click();
            return;
        default:
            QWidget::keyPressEvent(event);
    }
}

}  // namespace tess

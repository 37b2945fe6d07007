/*
 * Lays out and paints one timeline section card. The card is a clickable rounded surface showing
 * the section's time range, icon and elided name, with a bar stepper and loop button along the top
 * and four buttons along the bottom. bind() copies a SectionCardState into the card and updates
 * the children, texts and repaint. Every click and bar request is re-emitted with the bound
 * state's index, so binding a new state is enough to reuse a card for another section. Tab reach
 * goes only to the selected card, done by rewriting focus policies saved at construction.
 */
#include "studio/views/SectionCard.h"

#include <QFontMetricsF>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>

#include "audio/PlaybackTimeText.h"
#include "controls/RoundedFill.h"
#include "controls/StudioTheme.h"
#include "platform/views/IconProvider.h"
#include "studio/views/BarStepper.h"
#include "studio/views/SectionProgress.h"
#include "studio/views/StudioViewStrings.h"
#include "studio/views/SymbolButton.h"

namespace tess {

namespace vs = studio_view_strings;
using vs::qs;

namespace {

constexpr int kInset = 6;
constexpr int kTimeLineHeight = 36;
constexpr int kSpacing = 10;
constexpr int kNameLineHeight = 28;
constexpr int kIconSize = 16;
constexpr int kTopControlsRoom = 174;
constexpr int kBottomInset = 11;
constexpr int kButtonSize = 44;
constexpr int kChevronWidth = 32;

// Shown numbers count from one: index 0 gives "1".
QString numbered(const char* text, int index) {
    return qs(text).arg(index + 1);
}

SymbolButton* cardButton(const char* name, const std::string& symbol, int size, int width,
                         QWidget* parent) {
    auto* button = new SymbolButton(symbol, size, QSize(width, kButtonSize), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setSymbolColor(StudioTheme::white(0.85f));
    return button;
}

}  // namespace

SectionCard::SectionCard(const AudioController& audio, QWidget* parent) : QAbstractButton(parent) {
    setObjectName(QStringLiteral("sectionCard"));
    // The size is fixed because placeChildren and paintEvent place everything from kWidth and
    // kHeight.
    setFixedSize(kWidth, kHeight);
    // The card itself is not a focus stop; only its controls take Tab, and only while it is
    // selected.
    setFocusPolicy(Qt::NoFocus);
    setToolTip(qs(vs::kCardHelp));

    stepper_ = new BarStepper(QString(), this);
    stepper_->setToolTip(qs(vs::kCardBarsHelp));
    loop_ = cardButton("sectionLoop", "play.fill", 14, kButtonSize, this);
    loop_->setSymbolColor(StudioTheme::peach());
    loop_->setBackground(StudioTheme::peach(0.14f), 9);
    loop_->setToolTip(qs(vs::kLoopHelp));
    choose_ = cardButton("sectionChoose", "chevron.down", 12, kChevronWidth, this);
    choose_->setToolTip(qs(vs::kChooseVisualizerHelp));
    randomScene_ = cardButton("sectionRandomScene", "shuffle", 15, kButtonSize, this);
    randomScene_->setToolTip(qs(vs::kRandomVisualizerHelp));
    randomLook_ = cardButton("sectionRandomLook", "dice.fill", 18, kButtonSize, this);
    randomLook_->setToolTip(qs(vs::kRandomStyleHelp));
    favorites_ = cardButton("sectionFavorites", "heart", 17, kButtonSize, this);
    favorites_->setToolTip(qs(vs::kChooseFavoriteHelp));
    progress_ = new SectionProgress(audio, this);
    placeChildren();
    // Run once, after every child exists: it walks the focus chain while it stays inside the card
    // and records each Tab-taking control with its original policy, so refreshReach can restore
    // it.
    for (QWidget* next = nextInFocusChain(); isAncestorOf(next); next = next->nextInFocusChain()) {
        if (next->focusPolicy() & Qt::TabFocus) {
            controls_.push_back(next);
            policies_.push_back(next->focusPolicy());
        }
    }
    // Applies the default state's selection to the recorded controls.
    refreshReach();

    connect(this, &QAbstractButton::clicked, this,
            [this] { Q_EMIT selectRequested(state_.index); });
    connect(loop_, &QAbstractButton::clicked, this, [this] { Q_EMIT loopRequested(state_.index); });
    connect(choose_, &QAbstractButton::clicked, this,
            [this] { Q_EMIT chooseRequested(state_.index); });
    connect(randomScene_, &QAbstractButton::clicked, this,
            [this] { Q_EMIT randomSceneRequested(state_.index); });
    connect(randomLook_, &QAbstractButton::clicked, this,
            [this] { Q_EMIT randomLookRequested(state_.index); });
    connect(favorites_, &QAbstractButton::clicked, this,
            [this] { Q_EMIT favoritesRequested(state_.index); });
    connect(stepper_, &BarStepper::valueRequested, this,
            [this](qint64 bars) { Q_EMIT barsRequested(state_.index, bars); });
}

void SectionCard::placeChildren() {
    const int top = kInset;
    // The loop button sits at the top-right corner, and the stepper sits kInset to its left.
    loop_->move(kWidth - kInset - kButtonSize, top);
    stepper_->move(loop_->x() - kInset - stepper_->width(), top);

    const int bottomY = kHeight - kBottomInset - kButtonSize;
    int x = kWidth - kInset;
    // Placed right to left with no gaps: favorites ends kInset from the right edge, then random
    // look, random scene and the chevron.
    for (SymbolButton* button : {favorites_, randomLook_, randomScene_, choose_}) {
        x -= button->width();
        button->move(x, bottomY);
    }
    // The progress bar spans the card's width inside kPadding, along its bottom edge.
    progress_->setGeometry(kPadding, kHeight - kPadding - SectionProgress::kHeight,
                           kWidth - 2 * kPadding, SectionProgress::kHeight);
}

void SectionCard::bind(const SectionCardState& state) {
    // An equal state skips everything, the repaint included.
    if (state == state_) {
        return;
    }
    if (state.index != state_.index) {
        // An entry typed for the section this card showed before never reaches another one.
        stepper_->discardEntry();
        stepper_->field()->clearFocus();
    }
    // Read before state_ is overwritten, because the comparison needs the old selection.
    const bool reachChanged = state.selected != state_.selected;
    state_ = state;
    if (reachChanged) {
        refreshReach();
    }
    stepper_->setValue(state_.bars);
    progress_->bind(state_.segment, state_.selected, state_.palette);
    loop_->setSymbol(state_.looping ? "pause.fill" : "play.fill");
    favorites_->setSymbolColor(state_.favoritesOpen ? StudioTheme::peach()
                                                    : StudioTheme::white(0.85f));
    refreshTexts();
    update();
}

void SectionCard::refreshReach() {
    // Other cards' controls keep their clicks but leave Tab to the selected card's.
    for (std::size_t i = 0; i < controls_.size(); ++i) {
        const Qt::FocusPolicy own = policies_[i];
        // Removing only the TabFocus bit keeps click focus, so StrongFocus becomes ClickFocus and
        // comes back when the card is selected again.
        controls_[i]->setFocusPolicy(state_.selected ? own : Qt::FocusPolicy(own & ~Qt::TabFocus));
    }
}

void SectionCard::setShowsFocus(bool shows) {
    if (shows == showsFocus_) {
        return;
    }
    showsFocus_ = shows;
    update();
}

QString SectionCard::timeRange() const {
    return qs(vs::kCardTimeRange)
        .arg(QString::fromStdString(playbackTimeText(state_.segment.start)),
             QString::fromStdString(playbackTimeText(state_.segment.end)));
}

void SectionCard::refreshTexts() {
    const int i = state_.index;
    setAccessibleName(qs(vs::kCardAccessible)
                          .arg(i + 1)
                          .arg(state_.name,
                               QString::fromStdString(playbackTimeText(state_.segment.start)),
                               QString::fromStdString(playbackTimeText(state_.segment.end))));
    stepper_->setLabel(numbered(vs::kCardBarsLabel, i));
    loop_->setAccessibleName(numbered(state_.looping ? vs::kPauseSection : vs::kPlaySection, i));
    choose_->setAccessibleName(numbered(vs::kChooseVisualizer, i));
    randomScene_->setAccessibleName(numbered(vs::kRandomVisualizer, i));
    randomLook_->setAccessibleName(numbered(vs::kRandomStyle, i));
    favorites_->setAccessibleName(numbered(vs::kChooseFavorite, i));
}

// Only points inside the rounded shape click the card, so the corners cut off by the 10-pixel
// radius do not.
bool SectionCard::hitButton(const QPoint& pos) const {
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 10, 10);
    return shape.contains(pos);
}

void SectionCard::paintEvent(QPaintEvent*) {
    const bool selected = state_.selected;
    paintRoundedSurface(*this, selected ? StudioTheme::peach(0.08f) : StudioTheme::white(0.025f),
                        selected ? StudioTheme::peach(0.6f) : StudioTheme::white(0.09f), 10);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (showsFocus_) {
        painter.setPen(QPen(StudioTheme::peach(), 2.0));
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 9, 9);
    }

    // The time line's width leaves kTopControlsRoom (174) free on the right for the stepper and
    // loop button.
    const QRectF timeLine(kPadding, kPadding, kWidth - kPadding - kTopControlsRoom,
                          kTimeLineHeight);
    painter.setFont(StudioTheme::font(11));
    painter.setPen(selected ? StudioTheme::peach() : StudioTheme::white(0.7f));
    painter.drawText(timeLine, Qt::AlignLeft | Qt::AlignVCenter, timeRange());

    const qreal nameTop = kPadding + kTimeLineHeight + kSpacing;
    const QPixmap icon =
        IconProvider::pixmap(state_.icon, StudioTheme::peach(), kIconSize, devicePixelRatioF());
    // An icon that gives no pixmap is skipped, but the name still starts at the same x.
    if (!icon.isNull()) {
        painter.drawPixmap(QPointF(kPadding, nameTop + (kNameLineHeight - kIconSize) / 2.0), icon);
    }
    const qreal nameX = kPadding + kIconSize + 6;
    // The name runs up to kInset before the chevron button and is elided on the right to fit.
    const qreal nameWidth = choose_->x() - kInset - nameX;
    const QFont nameFont = StudioTheme::font(12, QFont::DemiBold);
    painter.setFont(nameFont);
    painter.setPen(StudioTheme::white(0.92f));
    const QString name = QFontMetricsF(nameFont).elidedText(state_.name, Qt::ElideRight, nameWidth);
    painter.drawText(QRectF(nameX, nameTop, nameWidth, kNameLineHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, name);
}

}  // namespace tess

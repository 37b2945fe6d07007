/*
 * A bar-count control made of a minus button, an editable number with a caption under it, and a
 * plus button. Input never changes the value directly: the buttons and typed entries emit
 * valueRequested, and the owner accepts a value by calling setValue, which refreshes the text and
 * the buttons' enabled states. Typed text is read with the current locale, and the value is
 * written back without group separators.
 */
#include "studio/views/BarStepper.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <limits>

#include "controls/RoundedFill.h"
#include "controls/StudioTheme.h"
#include "studio/views/StudioViewStrings.h"
#include "studio/views/SymbolButton.h"

namespace tess {

namespace vs = studio_view_strings;
using vs::qs;

namespace {

constexpr int kSymbolSize = 11;

// Plain digits with an optional sign, as a 64-bit value; a number too large for 64 bits gives the
// largest (or smallest) one. None when the text is anything else.
std::optional<std::int64_t> saturatingDigits(const QString& text) {
    // Works digit by digit, checking before each step whether one more digit would pass the limit.
    // For example, "99999999999999999999" stops at the limit and gives the 64-bit maximum, while
    // "-9223372036854775808" ends exactly at the minimum.
    static const QRegularExpression pattern(QStringLiteral("^([+-]?)([0-9]+)$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const bool negative = match.captured(1) == QStringLiteral("-");
    // Accumulated towards the sign's side, so the smallest value needs no special case.
    std::int64_t value = 0;
    for (const QChar digit : match.captured(2)) {
        const int d = digit.unicode() - u'0';
        if (negative) {
            // If the value is below this bound, value * 10 - d would fall under the minimum.
            if (value < (std::numeric_limits<std::int64_t>::min() + d) / 10) {
                return std::numeric_limits<std::int64_t>::min();
            }
            value = value * 10 - d;
        } else {
            if (value > (std::numeric_limits<std::int64_t>::max() - d) / 10) {
                return std::numeric_limits<std::int64_t>::max();
            }
            value = value * 10 + d;
        }
    }
    return value;
}

}  // namespace

BarStepper::BarStepper(const QString& label, QWidget* parent) : QWidget(parent), label_(label) {
    // A click on the stepper's own background is not a click on the card under it.
    setAttribute(Qt::WA_NoMousePropagation);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    const QSize buttonFrame(kButtonSize, kButtonSize);
    minus_ = new SymbolButton("minus", kSymbolSize, buttonFrame);
    minus_->setObjectName(QStringLiteral("barStepperMinus"));
    minus_->setSymbolColor(StudioTheme::white(0.85f));
    row->addWidget(minus_);

    auto* column = new QWidget;
    column->setFixedWidth(kFieldWidth);
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(1);
    columnLayout->addStretch(1);
    field_ = new QLineEdit;
    field_->setObjectName(QStringLiteral("barStepperField"));
    field_->setPlaceholderText(qs(vs::kBarsTitle));
    field_->setFrame(false);
    field_->setAlignment(Qt::AlignCenter);
    field_->setFont(StudioTheme::font(12, QFont::DemiBold));
    field_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; padding: 0; }"));
    columnLayout->addWidget(field_);
    caption_ = new QLabel(qs(vs::kBarsCaption));
    caption_->setAlignment(Qt::AlignCenter);
    caption_->setFont(StudioTheme::font(9));
    QPalette captionPalette = caption_->palette();
    captionPalette.setColor(QPalette::WindowText, StudioTheme::secondaryText());
    caption_->setPalette(captionPalette);
    // The caption repeats what the field's name says.
    caption_->setAccessibleName(QString());
    caption_->setAttribute(Qt::WA_TransparentForMouseEvents);
    columnLayout->addWidget(caption_);
    columnLayout->addStretch(1);
    row->addWidget(column);

    plus_ = new SymbolButton("plus", kSymbolSize, buttonFrame);
    plus_->setObjectName(QStringLiteral("barStepperPlus"));
    plus_->setSymbolColor(StudioTheme::white(0.85f));
    row->addWidget(plus_);

    // The size is the two buttons and the field column side by side, since the row has no margins
    // or spacing.
    setFixedSize(2 * kButtonSize + kFieldWidth, kButtonSize);

    // Both buttons are disabled at the ends they guard, so value ± 1 never overflows.
    connect(minus_, &QAbstractButton::clicked, this, [this] { Q_EMIT valueRequested(value_ - 1); });
    connect(plus_, &QAbstractButton::clicked, this, [this] { Q_EMIT valueRequested(value_ + 1); });
    connect(field_, &QLineEdit::editingFinished, this, &BarStepper::commit);
    // Fills the field and sets the buttons for the starting value before the first display.
    refreshText();
    refreshControls();
}

// An unchanged value returns early and leaves any text being typed in place.
void BarStepper::setValue(std::int64_t value) {
    if (value == value_) {
        return;
    }
    value_ = value;
    refreshText();
    refreshControls();
}

// Puts the held value back in the field and emits nothing.
void BarStepper::discardEntry() {
    refreshText();
}

// The label only feeds the accessible names, so the text is not refreshed.
void BarStepper::setLabel(const QString& label) {
    if (label == label_) {
        return;
    }
    label_ = label;
    refreshControls();
}

// Blank text gives none. The locale's own parse is tried first. When it fails, group separators
// are stripped wherever they stand and the digits are read with saturation, so an over-long number
// yields the nearest 64-bit limit.
std::optional<std::int64_t> BarStepper::parse(const QString& text, const QLocale& locale) {
    const QString entry = text.trimmed();
    if (entry.isEmpty()) {
        return std::nullopt;
    }
    bool ok = false;
    const qlonglong local = locale.toLongLong(entry, &ok);
    if (ok) {
        return local;
    }
    QString digits = entry;
    digits.remove(locale.groupSeparator());
    return saturatingDigits(digits);
}

// Group separators are left out so the shown text reads back through parse.
QString BarStepper::format(std::int64_t value, const QLocale& locale) {
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return plain.toString(static_cast<qlonglong>(value));
}

void BarStepper::commit() {
    const std::optional<std::int64_t> typed = parse(field_->text(), QLocale());
    // The field shows the held value again; the owner sets a new one if it takes the entry.
    refreshText();
    // Unreadable text, or the held value typed again, emits nothing.
    if (typed && *typed != value_) {
        Q_EMIT valueRequested(*typed);
    }
}

void BarStepper::refreshText() {
    field_->setText(format(value_, QLocale()));
    // Shows the start of a number that is wider than the field.
    field_->setCursorPosition(0);
}

void BarStepper::refreshControls() {
    field_->setAccessibleName(label_);
    const QString counted = label_.toLower();
    minus_->setAccessibleName(qs(vs::kFewer) + counted);
    plus_->setAccessibleName(qs(vs::kMore) + counted);
    // The lowest value minus can request is 1.
    minus_->setEnabled(value_ >= 2);
    plus_->setEnabled(value_ <= kPlusLimit);
}

void BarStepper::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Paints the rounded backdrop behind the buttons and the field.
    fillRounded(painter, rect(), 9, StudioTheme::white(0.045f));
}

}  // namespace tess

#pragma once

#include <QLocale>
#include <QWidget>

#include <cstdint>
#include <optional>

class QLabel;
class QLineEdit;

namespace tess {

class SymbolButton;

// A bar count with a minus button, a typed field and a plus button. It holds the value its owner
// gives it and never changes it itself: every step or committed entry asks the owner through
// valueRequested(), and the owner sets the value it settled on (which may be the old one). Values
// are 64-bit; the field shows them in the current locale without group separators.
class BarStepper : public QWidget {
    Q_OBJECT
public:
    // Plus is disabled above this value, so stepping never passes the largest bar count.
    static constexpr std::int64_t kPlusLimit = 2305843009213693950;
    static constexpr int kButtonSize = 44;
    static constexpr int kFieldWidth = 34;

    // `label` names what is counted, e.g. "Bars for section 3".
    explicit BarStepper(const QString& label, QWidget* parent = nullptr);

    std::int64_t value() const { return value_; }
    // Shows `value`. An entry being typed stays while the value is the same.
    void setValue(std::int64_t value);
    // Drops an entry being typed: the field shows the value again.
    void discardEntry();
    const QString& label() const { return label_; }
    void setLabel(const QString& label);

    SymbolButton* minusButton() const { return minus_; }
    SymbolButton* plusButton() const { return plus_; }
    QLineEdit* field() const { return field_; }

    // The whole-number value of a typed entry in `locale` (or in plain digits): surrounding spaces
    // and group separators are allowed, and a number too large for 64 bits stands for the
    // largest (or smallest) 64-bit value. None for an entry that is not a whole number.
    static std::optional<std::int64_t> parse(const QString& text, const QLocale& locale);
    // `value` as the field shows it in `locale`.
    static QString format(std::int64_t value, const QLocale& locale);

Q_SIGNALS:
    void valueRequested(qint64 value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void commit();
    void refreshText();
    void refreshControls();

    std::int64_t value_ = 1;
    QString label_;
    SymbolButton* minus_ = nullptr;
    SymbolButton* plus_ = nullptr;
    QLineEdit* field_ = nullptr;
    QLabel* caption_ = nullptr;
};

}  // namespace tess

#pragma once

#include <QWidget>

class QLabel;

namespace tess {

// Where the onboarding stands: five dots, the current one long and in the accent (only in the
// full form), and "<n> of 5 · <name>". It reads as one element, "Step <n> of 5, <name>".
class OnboardingProgress : public QWidget {
    Q_OBJECT

public:
    static constexpr int kSteps = 5;

    explicit OnboardingProgress(QWidget* parent = nullptr);

    void setStep(int step);
    int step() const { return step_; }
    // The full form shows the dots; the compact form only the text.
    void setShowsDots(bool shows);
    bool showsDots() const { return showsDots_; }
    QLabel* textLabel() const { return text_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double dotsWidth() const;
    double textInset() const;

    int step_ = 0;
    bool showsDots_ = true;
    QLabel* text_ = nullptr;
};

}  // namespace tess

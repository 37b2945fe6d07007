#pragma once

#include "onboarding/OnboardingLayout.h"

#include <QPixmap>
#include <QWidget>

#include <optional>
#include <vector>

class QBoxLayout;
class QLabel;

namespace tess {

class OnboardingButton;

// One step's page: its picture beside the copy (wide) or above it (narrow), and the copy column
// with the two-line title, the text and either the step's two bullets or, on the last step, the
// support block. Its frames come from the page area's layout; every length and font follows a
// scale, so the page can be drawn smaller as a whole when the window is too low for it.
class OnboardingPage : public QWidget {
    Q_OBJECT

public:
    struct Content {
        int step = 0;
        // The window's layout flag: side by side, or stacked.
        bool wide = true;
        // The title's base size, which follows the user's text size.
        double titleSize = 42;
        // Null when the step's picture is missing: its frame then stays empty.
        QPixmap picture;
        bool offersWebsiteTip = true;
    };

    explicit OnboardingPage(Content content, QWidget* parent = nullptr);

    const Content& content() const { return content_; }
    // Sets the frames for the page area's layout, every length times `scale`; the frames it has
    // already are kept.
    void arrange(const OnboardingPageLayout& layout, double scale);
    double scale() const { return scale_; }
    // How many times the page has set its frames.
    int arrangeCount() const { return arrangeCount_; }

    // The page's natural height at a width: its picture and copy at most as wide as they may be.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

    QLabel* title() const { return title_; }
    QLabel* text() const { return text_; }
    QWidget* picture() const { return picture_; }
    // The two bullets of steps 0 to 3; none on the last step.
    const std::vector<QWidget*>& bullets() const { return bullets_; }
    // The support buttons of the last step; null elsewhere (the tip also while it is not offered).
    OnboardingButton* coffeeButton() const { return coffee_; }
    OnboardingButton* rateButton() const { return rate_; }
    // The line under the support buttons; null where they are not.
    QLabel* supportNote() const { return note_; }
    // Puts `text` in that line, which can be selected and copied (a page's address).
    void showSupportNote(const QString& text);

Q_SIGNALS:
    void coffeeClicked();
    void rateClicked();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeFrame();

    struct Bullet {
        QWidget* row;
        QLabel* icon;
        QLabel* title;
        QLabel* detail;
        QBoxLayout* rowLayout;
        QBoxLayout* textLayout;
    };

    QWidget* buildCopy();
    void buildSupport(QBoxLayout* copy);

    // What the frames were last set for.
    struct Arrangement {
        OnboardingPageLayout layout;
        double scale = 1;
        qreal pixelRatio = 1;
        bool operator==(const Arrangement&) const = default;
    };

    Content content_;
    double scale_ = 1;
    std::optional<Arrangement> arranged_;
    int arrangeCount_ = 0;
    QWidget* frame_ = nullptr;  // the row or column that holds picture and copy
    QBoxLayout* frameLayout_ = nullptr;
    QWidget* picture_ = nullptr;
    QWidget* copy_ = nullptr;
    QBoxLayout* copyLayout_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* text_ = nullptr;
    QBoxLayout* bulletsLayout_ = nullptr;
    std::vector<Bullet> bulletRows_;
    std::vector<QWidget*> bullets_;
    QBoxLayout* supportLayout_ = nullptr;
    OnboardingButton* coffee_ = nullptr;
    OnboardingButton* rate_ = nullptr;
    QLabel* note_ = nullptr;
};

}  // namespace tess

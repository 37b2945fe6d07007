#pragma once

#include "onboarding/RavellineEngagement.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>

class QLabel;
class QScrollArea;

namespace tess {

class CommunitySharePresenter;
class StudioButton;
class UrlOpener;

// The sheet that thanks the user and offers the four support actions: rating the application,
// tipping the developer, sharing the website and sending feedback. Each row shows whether its
// action was clicked before on this computer, and "Reset saved clicks" clears those marks. The
// sheet follows the engagement model: a click or a reset anywhere redraws the marks.
//
// The rating, tip and feedback rows record their click, open their page in the browser and close
// the sheet. The share row records its click, closes the sheet and then offers the sharing menu
// over the window the sheet was in. Escape and "Back to Studio" (the Return key) close it.
class RavellineThanksView : public QWidget {
    Q_OBJECT

public:
    using Action = RavellineEngagement::Action;
    using Milestone = RavellineEngagement::Milestone;

    static constexpr int kWidth = 540;
    static constexpr int kPadding = 30;
    static constexpr int kSpacing = 22;

    // What the support actions reach.
    struct Support {
        RavellineEngagement& engagement;
        UrlOpener& opener;
        CommunitySharePresenter& sharing;
    };

    // `milestone` is the occasion of the sheet; none for the sheet opened from the help.
    RavellineThanksView(Support support, std::optional<Milestone> milestone,
                        std::function<void()> done, QWidget* parent = nullptr);

    // The line above the title for the occasion.
    static QString eyebrow(std::optional<Milestone> milestone);
    // The paragraph under the lead, with the tip clause only while a tip is offered.
    static QString paragraph(bool offersTip);

    // The row of `action`; null for the tip while no tip is offered.
    StudioButton* actionButton(Action action) const;
    // The mark at the end of the row of `action`; its accessible name tells whether it was
    // clicked before.
    QLabel* mark(Action action) const;
    QLabel* eyebrowLabel() const { return eyebrow_; }
    QLabel* paragraphLabel() const { return paragraph_; }
    QLabel* resetNote() const { return resetNote_; }
    StudioButton* resetButton() const { return reset_; }
    StudioButton* backButton() const { return back_; }
    // Holds everything above the footer; it scrolls when the window is too low for it.
    QScrollArea* scrollArea() const { return scroll_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Row {
        StudioButton* button = nullptr;
        QLabel* mark = nullptr;
    };

    QWidget* makeHeader();
    QWidget* makeCopy();
    QWidget* makeActions();
    QWidget* makeReset();
    QWidget* makeFooter();
    Row makeRow(Action action);
    void openPage(Action action);
    void share();
    void resetClicks();
    void refresh();
    QWidget* shareAnchor();
    void finish();

    Support support_;
    std::optional<Milestone> milestone_;
    std::function<void()> done_;
    bool didReset_ = false;
    std::map<Action, Row> rows_;
    QLabel* eyebrow_ = nullptr;
    QLabel* paragraph_ = nullptr;
    QLabel* resetNote_ = nullptr;
    StudioButton* reset_ = nullptr;
    StudioButton* back_ = nullptr;
    QScrollArea* scroll_ = nullptr;
};

}  // namespace tess

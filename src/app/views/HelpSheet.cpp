/*
 * Builds the help sheet: a fixed-width, scrollable how-to column of title, paragraphs and buttons,
 * each button wired straight to the shell or the commands. The privacy note is a disclosure whose
 * chevron and visibility follow the toggle. On every sheetsChanged signal, showCommunity compares
 * the shell's showCommunityInHelp flag with whether the support view exists. It either builds that
 * view in place of the how-to area and widens the sheet to the view's width, or deletes the view
 * and restores the area. The rating and support buttons work only with a Support value, and the
 * welcome button is enabled only when onboarding is available.
 */
#include "app/views/HelpSheet.h"
#include "app/views/PanelLabel.h"
#include "app/views/ShellText.h"

#include "app/AppCommands.h"
#include "app/AppStrings.h"
#include "app/MainShell.h"
#include "controls/FittedScrollArea.h"
#include "controls/StudioButton.h"
#include "controls/StudioTheme.h"
#include "onboarding/TessaluvineCommunity.h"
#include "platform/views/UrlOpener.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

namespace tess {
namespace {

using Treatment = StudioButtonStyle::Treatment;

// Wraps panelLabel in a word-wrapped label; `secondary` picks the label's secondary styling.
QLabel* paragraph(const char* utf8, qreal size, bool secondary) {
    QLabel* label = panelLabel(shellText(utf8), size, QFont::Normal, secondary);
    label->setWordWrap(true);
    return label;
}

// The title is used both as the visible text and as the accessible name; the object name lets the
// button be found by name.
StudioButton* button(const char* title, StudioButtonStyle style, const char* name) {
    auto* b = new StudioButton(shellText(title), style);
    b->setObjectName(QString::fromUtf8(name));
    b->setAccessibleName(shellText(title));
    return b;
}

}  // namespace

HelpSheet::HelpSheet(MainShell& shell, AppCommands& commands,
                     std::optional<RavellineThanksView::Support> support, QWidget* parent)
    : QWidget(parent), shell_(shell), support_(support) {
    setObjectName(QStringLiteral("helpSheet"));
    setFixedWidth(kWidth);
    auto* sheet = new QVBoxLayout(this);
    sheet->setContentsMargins(0, 0, 0, 0);
    sheet->setSpacing(0);
    howTo_ = new QWidget;
    howTo_->setObjectName(QStringLiteral("helpHowTo"));
    // In a low window the column scrolls rather than squeezing its texts.
    howToArea_ = new FittedScrollArea(howTo_);
    sheet->addWidget(howToArea_);
    auto* column = new QVBoxLayout(howTo_);
    column->setContentsMargins(30, 30, 30, 30);
    column->setSpacing(18);

    auto* title = new QLabel(shellText(app_strings::kHelpTitle));
    title->setFont(StudioTheme::font(17, QFont::Bold));
    column->addWidget(title);

    welcome_ = button(app_strings::kHelpWelcome, {}, "helpWelcome");
    // Enabled from the menu inputs once, at construction; the click handler checks
    // canRequestOnboarding again at click time and closes the sheet before requesting the
    // onboarding.
    welcome_->setEnabled(commands.menuInputs().onboardingAvailable);
    // The shell and commands are captured by reference, so both must outlive the sheet.
    connect(welcome_, &QAbstractButton::clicked, this, [&shell, &commands] {
        if (!commands.canRequestOnboarding()) {
            return;
        }
        shell.setShowHelp(false);
        commands.requestOnboarding();
    });
    column->addWidget(welcome_, 0, Qt::AlignLeft);

    column->addWidget(paragraph(app_strings::kHelpStep1, 13, false));
    column->addWidget(paragraph(app_strings::kHelpStep2, 13, false));
    column->addWidget(paragraph(app_strings::kHelpStep3, 13, false));
    column->addWidget(paragraph(app_strings::kHelpShapes, 13, true));
    column->addWidget(paragraph(app_strings::kHelpKeyboard, 13, true));
    column->addWidget(paragraph(app_strings::kHelpLibraryKeys, 13, true));

    // A disclosure: the privacy note opens under its title and starts closed.
    privacyToggle_ =
        button(app_strings::kHelpPrivacy, {Treatment::quiet, true, false}, "helpPrivacy");
    privacyToggle_->setSymbol("chevron.right");
    privacyToggle_->setCheckable(true);
    privacy_ = paragraph(app_strings::kHelpPrivacyText, 12, true);
    privacy_->setObjectName(QStringLiteral("helpPrivacyText"));
    privacy_->setVisible(false);
    // After the note is shown or hidden, adjustSize lets the sheet grow or shrink to fit it.
    connect(privacyToggle_, &QAbstractButton::toggled, this, [this](bool open) {
        privacyToggle_->setSymbol(open ? "chevron.down" : "chevron.right");
        privacy_->setVisible(open);
        adjustSize();
    });
    column->addWidget(privacyToggle_, 0, Qt::AlignLeft);
    column->addWidget(privacy_);

    rate_ = button(app_strings::kHelpRate, {Treatment::primary, false, false}, "helpRate");
    rate_->setSymbol("star.bubble");
    rate_->setFillsWidth(true);
    // Enabled exactly when a Support value was given; rate() also returns early without one.
    rate_->setEnabled(support_.has_value());
    connect(rate_, &QAbstractButton::clicked, this, &HelpSheet::rate);
    column->addWidget(rate_);
    supportButton_ = button(app_strings::kHelpSupport, {}, "helpSupport");
    supportButton_->setEnabled(support_.has_value());
    // The button only raises the shell flag; the resulting sheetsChanged reaches showCommunity,
    // which makes the swap.
    connect(supportButton_, &QAbstractButton::clicked, this,
            [&shell] { shell.setShowCommunityInHelp(true); });
    column->addWidget(supportButton_, 0, Qt::AlignLeft);

    legal_ = button(app_strings::kHelpLegal, {Treatment::secondary, true, false}, "helpLegal");
    connect(legal_, &QAbstractButton::clicked, this,
            [&commands] { commands.run(AppCommand::legalCredits); });
    column->addWidget(legal_, 0, Qt::AlignLeft);

    done_ = button(app_strings::kHelpDone, {Treatment::primary, false, false}, "helpDone");
    connect(done_, &QAbstractButton::clicked, this, [&shell] { shell.setShowHelp(false); });
    column->addWidget(done_, 0, Qt::AlignLeft);

    connect(&shell_, &MainShell::sheetsChanged, this,
            [this] { showCommunity(shell_.showCommunityInHelp()); });
    showCommunity(shell_.showCommunityInHelp());
}

void HelpSheet::rate() {
    if (!support_) {
        return;
    }
    // Recorded first: the page may take a moment to open, and the click is what counts.
    support_->engagement.recordClick(RavellineEngagement::Action::review);
    support_->opener.open(QUrl(QString::fromStdString(TessaluvineCommunity::review())));
}

void HelpSheet::showCommunity(bool shown) {
    // Without support the flag is treated as down. For example, with the flag up and no support,
    // shown becomes false; if no view exists, false equals false and nothing changes.
    shown = shown && support_.has_value();
    if (shown == (community_ != nullptr)) {
        return;
    }
    if (shown) {
        community_ =
            new RavellineThanksView(*support_, std::nullopt, [this] { shell_.setShowHelp(false); });
        layout()->addWidget(community_);
        community_->show();
        howToArea_->hide();
        setFixedWidth(RavellineThanksView::kWidth);
    } else {
        // Deleting through the QPointer clears it, so the next comparison sees no view; the
        // deleted widget also leaves the layout.
        delete community_.data();
        howToArea_->show();
        setFixedWidth(kWidth);
    }
    adjustSize();
    // The sheet's frame takes the new size.
    if (window() != this) {
        // The posted layout request reaches the enclosing window after this call returns, so its
        // frame takes the new size; nothing is posted when the sheet is its own window.
        QCoreApplication::postEvent(window(), new QEvent(QEvent::LayoutRequest));
    }
}

}  // namespace tess

#include "app/views/HelpSheet.h"
#include "app/views/ShellText.h"

#include "app/AppCommands.h"
#include "app/AppStrings.h"
#include "app/MainShell.h"
#include "controls/StudioButton.h"
#include "controls/StudioTheme.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tess {
namespace {

using Treatment = StudioButtonStyle::Treatment;

QLabel* paragraph(const char* utf8, qreal size, bool secondary) {
    auto* label = new QLabel(shellText(utf8));
    label->setFont(StudioTheme::font(size));
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    if (secondary) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, StudioTheme::secondaryText());
        label->setPalette(palette);
    }
    return label;
}

StudioButton* button(const char* title, StudioButtonStyle style, const char* name) {
    auto* b = new StudioButton(shellText(title), style);
    b->setObjectName(QString::fromUtf8(name));
    b->setAccessibleName(shellText(title));
    return b;
}

}  // namespace

HelpSheet::HelpSheet(MainShell& shell, AppCommands& commands, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("helpSheet"));
    setFixedWidth(kWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(30, 30, 30, 30);
    column->setSpacing(18);

    auto* title = new QLabel(shellText(app_strings::kHelpTitle));
    title->setFont(StudioTheme::font(17, QFont::Bold));
    column->addWidget(title);

    welcome_ = button(app_strings::kHelpWelcome, {}, "helpWelcome");
    welcome_->setEnabled(commands.menuInputs().onboardingAvailable);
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

    // A disclosure: the privacy note opens under its title and starts closed.
    privacyToggle_ =
        button(app_strings::kHelpPrivacy, {Treatment::quiet, true, false}, "helpPrivacy");
    privacyToggle_->setSymbol("chevron.right");
    privacyToggle_->setCheckable(true);
    privacy_ = paragraph(app_strings::kHelpPrivacyText, 12, true);
    privacy_->setObjectName(QStringLiteral("helpPrivacyText"));
    privacy_->setVisible(false);
    connect(privacyToggle_, &QAbstractButton::toggled, this, [this](bool open) {
        privacyToggle_->setSymbol(open ? "chevron.down" : "chevron.right");
        privacy_->setVisible(open);
        adjustSize();
    });
    column->addWidget(privacyToggle_, 0, Qt::AlignLeft);
    column->addWidget(privacy_);

    // Rating and the support view belong to the engagement prompts, not part of this build.
    rate_ = button(app_strings::kHelpRate, {Treatment::primary, false, false}, "helpRate");
    rate_->setSymbol("star.bubble");
    rate_->setFillsWidth(true);
    rate_->setEnabled(false);
    column->addWidget(rate_);
    support_ = button(app_strings::kHelpSupport, {}, "helpSupport");
    support_->setEnabled(false);
    column->addWidget(support_, 0, Qt::AlignLeft);

    legal_ = button(app_strings::kHelpLegal, {Treatment::secondary, true, false}, "helpLegal");
    connect(legal_, &QAbstractButton::clicked, this,
            [&commands] { commands.run(AppCommand::legalCredits); });
    column->addWidget(legal_, 0, Qt::AlignLeft);

    done_ = button(app_strings::kHelpDone, {Treatment::primary, false, false}, "helpDone");
    connect(done_, &QAbstractButton::clicked, this, [&shell] { shell.setShowHelp(false); });
    column->addWidget(done_, 0, Qt::AlignLeft);
}

}  // namespace tess

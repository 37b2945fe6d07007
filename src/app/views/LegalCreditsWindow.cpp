#include "app/views/LegalCreditsWindow.h"
#include "app/views/ShellText.h"

#include "app/AppStrings.h"
#include "app/LegalCredits.h"
#include "controls/StudioButton.h"
#include "controls/StudioTheme.h"
#include "platform/views/SecondaryWindow.h"
#include "platform/views/UrlOpener.h"

#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace tess {
namespace {

// Named text styles of the window, in logical pixels.
QFont titleFont() {
    return StudioTheme::font(17, QFont::Bold);
}
QFont headlineFont() {
    return StudioTheme::font(13, QFont::Bold);
}
QFont bodyFont() {
    return StudioTheme::font(13);
}

}  // namespace

LegalCreditsWindow::LegalCreditsWindow(Sources sources, QWidget* parent)
    : QWidget(parent, Qt::Window), sources_(std::move(sources)) {
    if (!sources_.open) {
        sources_.open = [](const QUrl& url, UrlOpener::Answer answer) {
            UrlOpener::desktop().open(url, std::move(answer));
        };
    }
    if (!sources_.openFolder) {
        sources_.openFolder = DesktopFileViewer::systemWays().openFolder;
    }
    setObjectName(QString::fromUtf8(kIdentifier));
    setWindowTitle(shellText(app_strings::kLegalTitle));
    resize(kDefaultSize);
    secondary_window::closeOnEscape(this);

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);

    QLabel* title = addText(column, shellText(app_strings::kLegalTitle), titleFont());
    title->setAccessibleDescription(QStringLiteral("heading"));
    addText(column, shellText(app_strings::kLegalApplicationHeading), headlineFont());
    addText(column, shellText(app_strings::kLegalApplication), bodyFont());
    addText(column, shellText(app_strings::kLegalEngineHeading), headlineFont());
    addText(column, shellText(app_strings::kLegalEngine), bodyFont());
    addText(column, shellText(app_strings::kLegalPresetHeading), headlineFont());
    addText(column, LegalCredits::curatorLine(sources_.curator), bodyFont());

    const QString address = sources_.provenancePage.toString();
    link_ = addText(
        column,
        QStringLiteral("<a href=\"%1\" style=\"color:%2\">%3</a>")
            .arg(address.toHtmlEscaped(), StudioTheme::peach().name(), address.toHtmlEscaped()),
        bodyFont());
    link_->setObjectName(QStringLiteral("legalProvenanceLink"));
    link_->setTextFormat(Qt::RichText);
    link_->setTextInteractionFlags(Qt::TextBrowserInteraction);
    link_->setOpenExternalLinks(false);
    connect(link_, &QLabel::linkActivated, this,
            [this](const QString& href) { openPage(QUrl(href)); });

    presets_ = addText(column, {}, bodyFont());
    presets_->setObjectName(QStringLiteral("legalPresetParagraph"));
    addText(column, shellText(app_strings::kLegalTextureHeading), headlineFont());
    textures_ = addText(column, {}, bodyFont());
    textures_->setObjectName(QStringLiteral("legalTextureParagraph"));
    addText(column, shellText(app_strings::kLegalUpdatesHeading), headlineFont());
    QLabel* updates = addText(
        column,
        sources_.checksForUpdates
            ? shellText(app_strings::kUpdateFrameworkName) + shellText(app_strings::kLegalUpdates)
            : shellText(app_strings::kSettingsUpdatesFromPackages),
        bodyFont());
    updates->setObjectName(QStringLiteral("legalUpdatesParagraph"));

    openFolder_ = new StudioButton(shellText(app_strings::kLegalOpenFolder));
    openFolder_->setObjectName(QStringLiteral("legalOpenFolder"));
    connect(openFolder_, &QAbstractButton::clicked, this, &LegalCreditsWindow::openLegalFolder);
    column->addWidget(openFolder_, 0, Qt::AlignLeft);
    folderNote_ = addText(column, {}, bodyFont());
    folderNote_->setObjectName(QStringLiteral("legalFolderNote"));
    folderNote_->setVisible(false);
    column->addStretch(1);

    auto* scroll = new QScrollArea;
    scroll_ = scroll;
    scroll->setWidget(content);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setMinimumSize(500, 440);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    refresh();
}

QLabel* LegalCreditsWindow::addText(QVBoxLayout* column, const QString& value, const QFont& font) {
    auto* label = new QLabel(value);
    label->setFont(font);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    column->addWidget(label);
    return label;
}

void LegalCreditsWindow::refresh() {
    const long long presets = sources_.presetCount ? sources_.presetCount() : 0;
    const long long textures = sources_.textureCount ? sources_.textureCount() : 0;
    presets_->setText(LegalCredits::presetParagraph(presets));
    textures_->setText(LegalCredits::textureParagraph(textures));
}

void LegalCreditsWindow::showEvent(QShowEvent* event) {
    refresh();
    QWidget::showEvent(event);
}

void LegalCreditsWindow::openLegalFolder() {
    const auto folder = sources_.legalDirectory ? sources_.legalDirectory() : std::nullopt;
    if (!folder) {
        return;
    }
    folderNote_->setVisible(false);
    // The answer may come once the window has gone.
    sources_.openFolder(FileViewer::fileUrl(*folder), [window = QPointer<LegalCreditsWindow>(this),
                                                       where = *folder](bool opened) {
        if (opened || window == nullptr) {
            return;
        }
        window->showNote(
            shellText(app_strings::kNothingOpensFolder).arg(QFile::decodeName(where.c_str())));
    });
}

void LegalCreditsWindow::openPage(const QUrl& page) {
    folderNote_->setVisible(false);
    sources_.open(page, [window = QPointer<LegalCreditsWindow>(this), page](bool opened) {
        if (opened || window == nullptr) {
            return;
        }
        window->showNote(
            shellText(app_strings::kNothingOpensPage).arg(page.toString(QUrl::FullyEncoded)));
    });
}

void LegalCreditsWindow::showNote(const QString& text) {
    folderNote_->setText(text);
    folderNote_->setVisible(true);
    // Under the button, at the foot of the texts: scrolled into view once the column has made
    // room for it.
    QTimer::singleShot(0, this, [this] { scroll_->ensureWidgetVisible(folderNote_); });
}

}  // namespace tess

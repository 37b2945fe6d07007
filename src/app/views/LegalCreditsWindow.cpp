/*
 * Builds a top-level window of selectable plain-text paragraphs in a scroll area, with a
 * keyboard-reachable link to the provenance page and a button that opens the legal folder. In the
 * constructor, missing open and openFolder callbacks get desktop defaults, so later code calls
 * them without checking. refresh rewrites the two count paragraphs; it runs at construction and
 * again on every show. Opening the page or the folder answers asynchronously. Its callback holds a
 * QPointer to the window and, when nothing opened the target, shows a note under the button and
 * scrolls it into view.
 */
#include "app/views/LegalCreditsWindow.h"
#include "app/views/ShellText.h"

#include "app/AppStrings.h"
#include "app/LegalCredits.h"
#include "controls/InsetRoundedPath.h"
#include "controls/StudioButton.h"
#include "controls/StudioTheme.h"
#include "platform/views/SecondaryWindow.h"
#include "platform/views/UrlOpener.h"

#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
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

// The provenance page's address: a link the mouse follows and the keyboard reaches with Tab,
// ringed while it has the focus, which Return, Enter or Space follows. Tab moves on from it as
// from a button.
class LinkLabel : public QLabel {
public:
    // The address is HTML-escaped for both the href and the visible text, so characters such as &
    // or < cannot break the rich text.
    explicit LinkLabel(const QString& address) {
        setTextFormat(Qt::RichText);
        setText(QStringLiteral("<a href=\"%1\" style=\"color:%2\">%3</a>")
                    .arg(address.toHtmlEscaped(), StudioTheme::peach().name(),
                         address.toHtmlEscaped()));
        setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::TextSelectableByMouse);
        // External opening is off, so a click only emits linkActivated; the window then opens the
        // page and reports any failure.
        setOpenExternalLinks(false);
        // Tab reaches the link, but a mouse click does not give it the focus.
        setFocusPolicy(Qt::TabFocus);
        setAccessibleName(address);
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
        // The kInset margins leave room inside the label for the focus ring.
        setContentsMargins(kInset, kInset, kInset, kInset);
        address_ = address;
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QLabel::paintEvent(event);
        if (!hasFocus()) {
            return;
        }
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(StudioTheme::peach(), kRingWidth));
        painter.setBrush(Qt::NoBrush);
        // The ring is drawn over the label's own painting, only while it has focus; the inset path
        // (radius 5, width kRingWidth) keeps the whole stroke inside the widget rect.
        painter.drawPath(insetRoundedPath(QRectF(rect()), 5, kRingWidth));
    }
    void keyPressEvent(QKeyEvent* event) override {
        switch (event->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Space:
                event->accept();
                // Return, Enter and Space emit the same signal a click does; every other key, Tab
                // included, goes to QLabel.
                Q_EMIT linkActivated(address_);
                return;
            default:
                QLabel::keyPressEvent(event);
        }
    }

private:
    static constexpr int kInset = 3;
    static constexpr qreal kRingWidth = 2.0;
    QString address_;
};

}  // namespace

LegalCreditsWindow::LegalCreditsWindow(Sources sources, QWidget* parent)
    : QWidget(parent, Qt::Window), sources_(std::move(sources)) {
    // A default is filled in only when the caller left the callback empty.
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
    // The "heading" description marks the title for accessibility tools.
    title->setAccessibleDescription(QStringLiteral("heading"));
    addText(column, shellText(app_strings::kLegalApplicationHeading), headlineFont());
    addText(column, shellText(app_strings::kLegalApplication), bodyFont());
    addText(column, shellText(app_strings::kLegalEngineHeading), headlineFont());
    addText(column, shellText(app_strings::kLegalEngine), bodyFont());
    addText(column, shellText(app_strings::kLegalPresetHeading), headlineFont());
    addText(column, LegalCredits::curatorLine(sources_.curator), bodyFont());

    link_ = new LinkLabel(sources_.provenancePage.toString());
    link_->setFont(bodyFont());
    link_->setObjectName(QStringLiteral("legalProvenanceLink"));
    column->addWidget(link_);
    connect(link_, &QLabel::linkActivated, this,
            [this](const QString& href) { openPage(QUrl(href)); });

    // The preset and texture paragraphs start empty; refresh below fills them from the counts.
    presets_ = addText(column, {}, bodyFont());
    presets_->setObjectName(QStringLiteral("legalPresetParagraph"));
    addText(column, shellText(app_strings::kLegalTextureHeading), headlineFont());
    textures_ = addText(column, {}, bodyFont());
    textures_->setObjectName(QStringLiteral("legalTextureParagraph"));
    addText(column, shellText(app_strings::kLegalUpdatesHeading), headlineFont());
    // The updates paragraph names the update framework when this build checks a feed; otherwise it
    // repeats the Settings text about system packages.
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
    // The note stays hidden until an open attempt reports failure.
    folderNote_->setVisible(false);
    // The stretch keeps the texts at the top when the window is taller than its content.
    column->addStretch(1);

    auto* scroll = new QScrollArea;
    scroll_ = scroll;
    scroll->setWidget(content);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setMinimumSize(500, 440);
    // Its texts and controls take the keyboard; the area itself shows no focus of its own.
    scroll->setFocusPolicy(Qt::NoFocus);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    refresh();
}

// Plain-text format shows any markup-like characters literally; mouse and keyboard selection make
// every paragraph copyable.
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
    // An absent count function reads as 0, and the paragraph is built for that count.
    const long long presets = sources_.presetCount ? sources_.presetCount() : 0;
    const long long textures = sources_.textureCount ? sources_.textureCount() : 0;
    presets_->setText(LegalCredits::presetParagraph(presets));
    textures_->setText(LegalCredits::textureParagraph(textures));
}

void LegalCreditsWindow::showEvent(QShowEvent* event) {
    // The counts are rewritten before the base show handling, so the first paint after showing
    // already has them.
    refresh();
    QWidget::showEvent(event);
}

void LegalCreditsWindow::openLegalFolder() {
    // With no legalDirectory function, or one that returns nothing, the click has no effect.
    const auto folder = sources_.legalDirectory ? sources_.legalDirectory() : std::nullopt;
    if (!folder) {
        return;
    }
    // A note from an earlier failed attempt is hidden before the new attempt.
    folderNote_->setVisible(false);
    // The answer may come once the window has gone.
    sources_.openFolder(FileViewer::fileUrl(*folder), [window = QPointer<LegalCreditsWindow>(this),
                                                       where = *folder](bool opened) {
        // Success needs no note; a null QPointer means the window was destroyed before the answer
        // came.
        if (opened || window == nullptr) {
            return;
        }
        // The path is converted with the platform's file-name decoding for display in the note.
        window->showNote(
            shellText(app_strings::kNothingOpensFolder).arg(QFile::decodeName(where.c_str())));
    });
}

void LegalCreditsWindow::openPage(const QUrl& page) {
    folderNote_->setVisible(false);
    // Same pattern as the folder: the note names the page's fully encoded address when nothing
    // opened it.
    sources_.open(page, [window = QPointer<LegalCreditsWindow>(this), page](bool opened) {
        if (opened || window == nullptr) {
            return;
        }
        window->showNote(
            shellText(app_strings::kNothingOpensPage).arg(page.toString(QUrl::FullyEncoded)));
    });
}

void LegalCreditsWindow::showNote(const QString& text) {
    // The text is set and the note made visible before the deferred scroll, so the scroll area can
    // reach its final position.
    folderNote_->setText(text);
    folderNote_->setVisible(true);
    // Under the button, at the foot of the texts: scrolled into view once the column has made
    // room for it.
    QTimer::singleShot(0, this, [this] { scroll_->ensureWidgetVisible(folderNote_); });
}

}  // namespace tess

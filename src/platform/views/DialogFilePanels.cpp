/*
 * Builds Qt's own file dialogs for choosing a folder, opening a file or saving one, and returns
 * the chosen path or nothing. Every panel goes through addMessage, which puts an optional message
 * under the controls, and run, which sizes the panel and its columns, shows it modally and takes
 * the first selected path. The open and save panels start in the folder folders_ gives for the
 * file kind and report a chosen file back to it; the folder chooser starts where its request says
 * and reports nothing.
 */
#include "platform/views/DialogFilePanels.h"

#include "platform/AudioFileTypes.h"
#include "platform/PlatformStrings.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStringList>
#include <QTreeView>

namespace tess {
namespace {

// The panel's first size: room for a long name beside its size, type and date.
constexpr QSize kPanelSize(900, 560);

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

QString folderText(const std::filesystem::path& folder) {
    return QString::fromStdString(folder.string());
}

// Puts the message on a line of its own below the dialog's controls.
void addMessage(QFileDialog& dialog, const std::string& message) {
    // An empty message adds nothing, not even an empty row.
    if (message.empty()) {
        return;
    }
    // When the dialog's layout is not a grid there is no row to add, so the message falls back to
    // the window title.
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    if (grid == nullptr) {
        dialog.setWindowTitle(qs(message));
        return;
    }
    auto* label = new QLabel(qs(message));
    label->setWordWrap(true);
    label->setObjectName(QStringLiteral("filePanelMessage"));
    // The new row goes below the last and spans all columns: in a grid using rows 0 to 3,
    // rowCount() is 4 and the label lands in row 4.
    grid->addWidget(label, grid->rowCount(), 0, 1, grid->columnCount());
}

// The detail columns (size, type, date) take the width their texts need and the name column the
// rest, in a panel wide enough for all of them, so none is cut at the panel's first size.
void fitColumns(QFileDialog& dialog) {
    // The detail view is found by its object name; when it is not found the columns keep their
    // defaults and only the panel is sized.
    if (auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = details->header();
        // With last-section stretch left on, the last detail column would take the spare width
        // instead of the name column.
        header->setStretchLastSection(false);
        header->setSectionResizeMode(QHeaderView::ResizeToContents);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
    }
    const QWidget* parent = dialog.parentWidget();
    // The panel never outgrows its parent's window; without a parent the limit is kPanelSize
    // itself.
    const QSize room = parent != nullptr ? parent->window()->size() : QSize(kPanelSize);
    // Example: a 700x800 parent window bounds 900x560 to 700x560, which then grows to the dialog's
    // minimum size hint if that is larger.
    dialog.resize(QSize(kPanelSize).boundedTo(room).expandedTo(dialog.minimumSizeHint()));
}

std::optional<std::filesystem::path> run(QFileDialog& dialog) {
    fitColumns(dialog);
    // Cancelling or closing the panel yields nothing.
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    const QStringList chosen = dialog.selectedFiles();
    // Only the first selected path counts; an empty selection or an empty first entry yields
    // nothing.
    if (chosen.isEmpty() || chosen.front().isEmpty()) {
        return std::nullopt;
    }
    return std::filesystem::path(chosen.front().toStdString());
}

}  // namespace

std::optional<std::filesystem::path> DialogFilePanels::chooseFolder(QWidget* parent,
                                                                    const FolderRequest& request) {
    // Parented to the widget's top-level window rather than the widget itself.
    QFileDialog dialog(parent != nullptr ? parent->window() : nullptr);
    // Non-native like the file panels, so addMessage can find a layout to extend.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::Directory);
    // OR-ed onto the current options so DontUseNativeDialog, set just before, is kept.
    dialog.setOptions(dialog.options() | QFileDialog::ShowDirsOnly | QFileDialog::ReadOnly);
    if (!request.title.empty()) {
        dialog.setWindowTitle(qs(request.title));
    }
    // Unlike the file panels, the folder chooser records no folder after a choice.
    dialog.setDirectory(folderText(request.start));
    addMessage(dialog, request.message);
    return run(dialog);
}

// Audio joins its filter name with the patterns from AudioFileTypes in Qt's "Name (patterns)"
// form; the other kinds use fixed strings.
QString DialogFilePanels::nameFilter(FileKind kind) {
    switch (kind) {
        case FileKind::audio:
            return QString::fromUtf8(platform_strings::kAudioFilterName) + QStringLiteral(" (") +
                   QString::fromStdString(AudioFileTypes::patterns()) + QStringLiteral(")");
        case FileKind::project:
            return QString::fromUtf8(platform_strings::kProjectFilter);
        case FileKind::video:
            return QString::fromUtf8(platform_strings::kVideoFilter);
        // FileKind::any breaks out to the all-files filter, which is also returned for a value
        // outside the listed cases.
        case FileKind::any:
            break;
    }
    return QString::fromUtf8(platform_strings::kAllFilesFilter);
}

// The suffix the save panel adds to a typed name without one; audio and any get none, so their
// names are kept as typed.
QString DialogFilePanels::defaultSuffix(FileKind kind) {
    switch (kind) {
        case FileKind::project:
            return QStringLiteral("tessaluvine");
        case FileKind::video:
            return QStringLiteral("mp4");
        case FileKind::audio:
        case FileKind::any:
            break;
    }
    return {};
}

std::optional<std::filesystem::path> DialogFilePanels::openFile(const OpenPanelRequest& request) {
    QFileDialog dialog(window_.data());
    // Qt's own dialog, so the message line can be added.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(nameFilter(request.kind));
    // folders_ gives the start folder for the kind; after a choice it is told the chosen file
    // through used().
    dialog.setDirectory(folderText(folders_.startFolder(request.kind)));
    addMessage(dialog, request.message);
    auto chosen = run(dialog);
    // Only a chosen file reaches folders_; a cancelled panel leaves it unchanged.
    if (chosen) {
        folders_.used(request.kind, *chosen);
    }
    return chosen;
}

std::optional<std::filesystem::path> DialogFilePanels::saveFile(const SavePanelRequest& request) {
    QFileDialog dialog(window_.data());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(nameFilter(request.kind));
    dialog.setDefaultSuffix(defaultSuffix(request.kind));
    if (!request.title.empty()) {
        dialog.setWindowTitle(qs(request.title));
    }
    if (!request.confirmLabel.empty()) {
        // Renames only the accept button; an empty label keeps the dialog's default text.
        dialog.setLabelText(QFileDialog::Accept, qs(request.confirmLabel));
    }
    dialog.setDirectory(folderText(folders_.startFolder(request.kind)));
    if (!request.proposedName.empty()) {
        // Set after the start folder, so the proposed name is taken within that folder.
        dialog.selectFile(qs(request.proposedName));
    }
    // The message row is added last, below everything else the panel has set up.
    addMessage(dialog, request.message);
    auto chosen = run(dialog);
    if (chosen) {
        folders_.used(request.kind, *chosen);
    }
    return chosen;
}

}  // namespace tess

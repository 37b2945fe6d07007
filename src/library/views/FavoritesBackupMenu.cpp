/*
 * A quiet button whose drop-down menu exports favorites to a chosen file, imports them from one,
 * and opens the folder of automatic backups when the library names one. Both file actions go
 * through the replaceable `panel_` callback (by default `runFileDialog`) and finish later, in a
 * completion that captures a QPointer so a menu destroyed meanwhile does nothing. Every outcome
 * ends in `report`, which stores the message and its failure flag and emits `statusChanged` for
 * whoever shows them. The menu is rebuilt each time it is about to show, so the backup-folder
 * entry follows the library's current state.
 */
#include "library/views/FavoritesBackupMenu.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QUrl>

#include "controls/StudioTheme.h"
#include "library/FavoritesBackup.h"
#include "library/LibraryStrings.h"
#include "library/ProjectMPresets.h"
#include "library/views/LibraryViewStrings.h"
#include "platform/DocumentFile.h"
#include "platform/views/FileViewer.h"
#include "platform/views/IconProvider.h"
#include "platform/views/PanelFolders.h"

namespace tess {

namespace vs = library_view_strings;
using vs::qs;
using Treatment = StudioButtonStyle::Treatment;

namespace {

// `count` in plain digits and the words that follow it, for one or for any other number.
QString counted(int count, const char* one, const char* many) {
    // For example, `counted(3, " favorite.", " favorites.")` gives "3 favorites."; only exactly 1
    // takes the singular, so 0 reads "0 favorites.". The word texts must begin with a space,
    // because nothing is inserted after the digits.
    return QString::number(static_cast<qlonglong>(count)) + qs(count == 1 ? one : many);
}

}  // namespace

// The constructor installs a default file panel and folder opener; `setFilePanel` and
// `setOpenFolder` can replace either one afterwards.
FavoritesBackupMenu::FavoritesBackupMenu(ProjectMPresets& library, QWidget* parent)
    : StudioButton(qs(vs::kBackUpFavorites), {Treatment::quiet, true}, parent),
      library_(library),
      panel_(&FavoritesBackupMenu::runFileDialog),
      openFolder_([](const std::filesystem::path& folder, std::function<void(bool)> answer) {
          // The default opener hands the folder to the desktop's file viewer as a file URL and
          // passes that viewer's answer on unchanged.
          DesktopFileViewer::systemWays().openFolder(FileViewer::fileUrl(folder),
                                                     std::move(answer));
      }) {
    setSymbol("heart.circle");
    setToolTip(qs(vs::kBackupHelp));
    // Parented to the button, so the menu is destroyed with it.
    auto* menu = new QMenu(this);
    // Because of this connection, every opening rebuilds the entries from the library's state at
    // that moment.
    connect(menu, &QMenu::aboutToShow, this, &FavoritesBackupMenu::rebuildMenu);
    setMenu(menu);
    // The first build happens here, so the menu has its entries before it is ever shown.
    rebuildMenu();
}

void FavoritesBackupMenu::rebuildMenu() {
    QMenu* m = menu();
    // Clearing first means repeated rebuilds never pile up duplicate actions.
    m->clear();
    const QColor tone = StudioTheme::white(0.92f);
    m->addAction(IconProvider::icon("square.and.arrow.up", tone, 14), qs(vs::kExportFavorites),
                 this, &FavoritesBackupMenu::exportFavorites);
    m->addAction(IconProvider::icon("square.and.arrow.down", tone, 14), qs(vs::kImportFavorites),
                 this, &FavoritesBackupMenu::importFavorites);
    // The third entry and its separator appear only while the library reports a backup directory.
    if (const auto& folder = library_.favoritesBackupDirectory()) {
        m->addSeparator();
        // The folder is copied into the lambda so the action keeps its own path value.
        const std::filesystem::path path = *folder;
        m->addAction(qs(vs::kShowAutomaticBackups), this,
                     [this, path] { showAutomaticBackups(path); });
    }
}

void FavoritesBackupMenu::showAutomaticBackups(const std::filesystem::path& folder) {
    // If the opener was replaced with an empty function, the entry does nothing.
    if (!openFolder_) {
        return;
    }
    // The answer may come once the menu has gone.
    openFolder_(folder, [self = QPointer<FavoritesBackupMenu>(this), folder](bool opened) {
        // A successful open needs no message. After a failure, and only while the menu still
        // exists, the message tells the user where the folder is; it is reported as not failed.
        if (opened || self == nullptr) {
            return;
        }
        self->report(qs(vs::kNothingShowsBackups).arg(QFile::decodeName(folder.c_str())), false);
    });
}

void FavoritesBackupMenu::report(QString message, bool failed) {
    // The new message replaces any earlier one; listeners read it back through `message()` and
    // `failed()` after `statusChanged`.
    message_ = std::move(message);
    failed_ = failed;
    Q_EMIT statusChanged();
}

void FavoritesBackupMenu::exportFavorites() {
    // The request is a save panel with the export title, explanation and default file name.
    const FilePanelRequest request{FilePanelRequest::Kind::save, qs(vs::kBackUpFavorites),
                                   qs(vs::kExportMessage), qs(vs::kExportName)};
    QPointer<FavoritesBackupMenu> self(this);
    // `window()` is the top-level window; `runFileDialog` attaches to it only while it is active.
    panel_(request, window(), [self](std::optional<std::filesystem::path> file) {
        // A cancelled panel gives no path, and an empty path is handled the same way: nothing is
        // reported.
        if (self == nullptr || !file || file->empty()) {
            return;
        }
        const auto document = self->library_.exportFavorites();
        // An empty document means the library could not encode the favorites, so nothing is
        // written.
        if (!document) {
            self->report(qs(vs::kCouldntSave) + qs(vs::kExportEncodingFailed), true);
            return;
        }
        // A link the user made there is written through; a link to nothing or to something
        // that is not a file is refused, and says so.
        if (const auto failure = writeFileAtomically(*file, *document)) {
            // The message is the fixed prefix, then the failure's reason, then a period.
            self->report(qs(vs::kCouldntSave) + QString::fromStdString(failure->reason) + ".",
                         true);
            return;
        }
        self->report(qs(vs::kBackupSaved), false);
    });
}

void FavoritesBackupMenu::importFavorites() {
    // An open panel needs no suggested name, so that field is left empty.
    const FilePanelRequest request{FilePanelRequest::Kind::open, qs(vs::kRestoreFavorites),
                                   qs(vs::kImportMessage), QString()};
    QPointer<FavoritesBackupMenu> self(this);
    panel_(request, window(), [self](std::optional<std::filesystem::path> file) {
        if (self == nullptr || !file || file->empty()) {
            return;
        }
        // The size is checked before anything is read: a huge file is refused unread.
        const BoundedRead read = readBounded(*file, FavoritesBackup::kMaxBytes);
        // The too-large case is tested before `ok()`, so it gets its own fixed text instead of
        // `read.error`.
        if (read.status == BoundedRead::Status::tooLarge) {
            self->report(qs(vs::kCouldntImport) + qs(tess::strings::library::kBackupTooLarge),
                         true);
            return;
        }
        if (!read.ok()) {
            self->report(qs(vs::kCouldntImport) + QString::fromStdString(read.error), true);
            return;
        }
        // The library merges the bytes into the existing favorites and returns counts plus an
        // optional error.
        const auto result = self->library_.importFavorites(read.bytes);
        if (result.error) {
            self->report(qs(vs::kCouldntImport) + QString::fromStdString(result.error->message),
                         true);
            return;
        }
        // Example: added 2, unavailable 1, unreadable 0 gives "Added 2 favorites. Skipped 1 effect
        // that isn't in this edition’s gallery." Each "Skipped" sentence is appended only when its
        // count is at least 1.
        QString message =
            qs(vs::kAdded) + counted(result.added, vs::kAddedSuffixOne, vs::kAddedSuffix);
        if (result.unavailable >= 1) {
            message += qs(vs::kSkipped) +
                       counted(result.unavailable, vs::kSkippedSuffixOne, vs::kSkippedSuffix);
        }
        if (result.unreadable >= 1) {
            message += qs(vs::kSkipped) + counted(result.unreadable, vs::kUnreadableLooksSuffixOne,
                                                  vs::kUnreadableLooksSuffix);
        }
        // An import that skipped entries still counts as a success.
        self->report(message, false);
    });
}

void FavoritesBackupMenu::runFileDialog(const FilePanelRequest& request, QWidget* parent,
                                        Completion completion) {
    // The dialog attaches to the window only while that window is the active one.
    QWidget* owner = parent != nullptr && parent->isActiveWindow() ? parent : nullptr;
    // With no owner, the dialog is a top-level window of its own.
    auto* dialog = new QFileDialog(owner, request.title);
    // The dialog frees itself when closed; the connections below use the dialog as their context,
    // so they are removed with it.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Only Qt's widget-based dialog exposes a layout, which the message-label step below depends
    // on.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setNameFilter(qs(vs::kJsonFilter));
    // Backups go with the user's documents, never into the process's working folder.
    dialog->setDirectory(
        QString::fromStdString(PanelFolders().startFolder(FileKind::project).string()));
    if (request.kind == FilePanelRequest::Kind::save) {
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        // A name typed without an extension receives ".json".
        dialog->setDefaultSuffix(QStringLiteral("json"));
        dialog->selectFile(request.suggestedName);
    } else {
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::ExistingFile);
    }
    // Qt's dialog has no message line of its own; it goes above the file view.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog->layout()); grid != nullptr) {
        auto* message = new QLabel(request.message);
        message->setWordWrap(true);
        // The label is appended as a new row after the grid's existing rows and spans all of its
        // columns. Without a grid layout, no message is shown.
        grid->addWidget(message, grid->rowCount(), 0, 1, grid->columnCount());
    }
    // Without an owner, the dialog blocks no window.
    dialog->setWindowModality(owner != nullptr ? Qt::WindowModal : Qt::NonModal);
    // The completion is shared by both handlers. An accepted dialog emits both signals, so
    // whichever handler runs first moves the completion out and clears it; the completion
    // therefore runs at most once.
    auto shared = std::make_shared<Completion>(std::move(completion));
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [shared](const QString& file) {
        if (*shared) {
            auto done = std::move(*shared);
            *shared = nullptr;
            done(std::filesystem::path(file.toStdString()));
        }
    });
    QObject::connect(dialog, &QDialog::finished, dialog, [shared](int) {
        if (*shared) {
            auto done = std::move(*shared);
            *shared = nullptr;
            done(std::nullopt);
        }
    });
    // `open()` returns at once; the result arrives later through the handlers above.
    dialog->open();
}

}  // namespace tess

/*
 * Drives DialogFilePanels::chooseFolder through a real modal QFileDialog. whenThePanelIsUp arms a
 * zero-delay timer before the blocking call, so its callback runs inside the dialog's own event
 * loop and finds the dialog as the active modal widget. The first pass checks the short title,
 * directory mode and a word-wrapped label named filePanelMessage holding the whole message, then
 * rejects. The second selects a folder and accepts, which must hand that folder back.
 */
#include "platform/views/DialogFilePanels.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace tess {
namespace {

// Runs `inspect` on the folder panel once it is up, modal; the panel's answer is what `inspect`
// leaves it with.
void whenThePanelIsUp(std::function<void(QFileDialog&)> inspect) {
    // The timer must be armed before chooseFolder blocks; otherwise nothing would run while the
    // modal loop is up.
    QTimer::singleShot(0, [inspect = std::move(inspect)] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        inspect(*dialog);
    });
}

// A window bar cuts a long title; the explanation belongs in the panel, whole.
TEST(DialogFilePanelsTest, TheFolderPanelHasAShortTitleAndItsMessageInside) {
    QWidget window;
    window.resize(1080, 762);
    window.show();
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("Album")));
    const DialogFilePanels::FolderRequest request{
        .title = "Choose music folder",
        .message =
            "Copy an album or music folder for continuous Radio playback. Up to 500 songs; "
            "subfolders are included. These songs stay out of Studio.",
        .start = root.path().toStdString()};

    bool seen = false;
    whenThePanelIsUp([&](QFileDialog& dialog) {
        seen = true;
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Choose music folder"));
        EXPECT_EQ(dialog.fileMode(), QFileDialog::Directory);
        auto* message = dialog.findChild<QLabel*>(QStringLiteral("filePanelMessage"));
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->text().toStdString(), request.message);
        EXPECT_TRUE(message->wordWrap());
        dialog.reject();
    });
    // Rejecting must come back as std::nullopt, and seen proves the callback really ran.
    EXPECT_EQ(DialogFilePanels::chooseFolder(&window, request), std::nullopt);
    EXPECT_TRUE(seen);

    const QString album = QDir(root.path()).filePath(QStringLiteral("Album"));
    whenThePanelIsUp([&](QFileDialog& dialog) {
        dialog.selectFile(album);
        static_cast<QDialog&>(dialog).accept();  // as its "Choose" button does
    });
    const auto chosen = DialogFilePanels::chooseFolder(&window, request);
    ASSERT_TRUE(chosen.has_value());
    // Comparing as QDir rather than as strings tolerates differences in how the two paths are
    // spelled.
    EXPECT_EQ(QDir(QString::fromStdString(chosen->string())), QDir(album));
}

}  // namespace
}  // namespace tess

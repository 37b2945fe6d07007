#pragma once

#include "app/FeedUpdateBackend.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

namespace tess {

// The update check's own windows, over the main window: the offer of a newer version (Download,
// Skip This Version, Later), the news that this version is the newest, and why a check failed.
// None of them blocks the application while it waits for the user.
class UpdateDialogs final : public UpdatePrompt {
public:
    // `parent` gives the window the dialogs belong to; it may go away before them.
    explicit UpdateDialogs(std::function<QWidget*()> parent);

    void offer(const UpdateFeedEntry& entry, const QString& currentVersion,
               std::function<void(UpdateBackend::Choice)> decided) override;
    void upToDate(const QString& currentVersion) override;
    void failed(const QString& message) override;
    void checking(std::function<void()> cancel) override;

    // The dialog on screen now; null when none is.
    QMessageBox* current() const { return current_; }

private:
    QMessageBox* show(QMessageBox* box);

    std::function<QWidget*()> parent_;
    QPointer<QMessageBox> current_;
};

}  // namespace tess

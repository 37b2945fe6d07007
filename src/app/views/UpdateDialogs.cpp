#include "app/views/UpdateDialogs.h"
#include "app/views/ShellText.h"

#include "app/AppStrings.h"

#include <QMessageBox>
#include <QPushButton>

#include <memory>

namespace tess {

UpdateDialogs::UpdateDialogs(std::function<QWidget*()> parent) : parent_(std::move(parent)) {}

QMessageBox* UpdateDialogs::show(QMessageBox* box) {
    // One window of the check at a time: a new one replaces an older one.
    if (current_ != nullptr) {
        current_->close();
    }
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(shellText(app_strings::kUpdateCheckTitle));
    box->setTextFormat(Qt::PlainText);
    current_ = box;
    box->open();
    return box;
}

void UpdateDialogs::offer(const UpdateFeedEntry& entry, const QString& currentVersion,
                          std::function<void(UpdateBackend::Choice)> decided) {
    auto* box = new QMessageBox(parent_ ? parent_() : nullptr);
    box->setObjectName(QStringLiteral("updateOffer"));
    box->setIcon(QMessageBox::Information);
    box->setText(shellText(app_strings::kUpdateAvailable)
                     .arg(QString::fromStdString(entry.version), currentVersion));
    QString detail = QString::fromStdString(entry.notes).trimmed();
    if (!detail.isEmpty()) {
        detail += QStringLiteral("\n\n");
    }
    box->setInformativeText(detail + shellText(app_strings::kUpdateAvailableDetail));
    QPushButton* download =
        box->addButton(shellText(app_strings::kUpdateDownload), QMessageBox::AcceptRole);
    download->setObjectName(QStringLiteral("updateDownload"));
    QPushButton* skip =
        box->addButton(shellText(app_strings::kUpdateSkip), QMessageBox::ActionRole);
    skip->setObjectName(QStringLiteral("updateSkip"));
    QPushButton* later =
        box->addButton(shellText(app_strings::kUpdateLater), QMessageBox::RejectRole);
    later->setObjectName(QStringLiteral("updateLater"));
    box->setDefaultButton(download);
    box->setEscapeButton(later);
    // Closing the window in any way is "Later"; the first answer counts.
    auto answer = std::make_shared<std::function<void(UpdateBackend::Choice)>>(std::move(decided));
    auto once = [answer](UpdateBackend::Choice choice) {
        if (*answer) {
            auto call = std::move(*answer);
            *answer = nullptr;
            call(choice);
        }
    };
    QObject::connect(box, &QMessageBox::buttonClicked, box,
                     [once, download, skip](QAbstractButton* clicked) {
                         once(clicked == download ? UpdateBackend::Choice::install
                              : clicked == skip   ? UpdateBackend::Choice::skip
                                                  : UpdateBackend::Choice::dismiss);
                     });
    QObject::connect(box, &QObject::destroyed, [once] { once(UpdateBackend::Choice::dismiss); });
    show(box);
}

void UpdateDialogs::upToDate(const QString& currentVersion) {
    auto* box = new QMessageBox(parent_ ? parent_() : nullptr);
    box->setObjectName(QStringLiteral("updateUpToDate"));
    box->setIcon(QMessageBox::Information);
    box->setText(shellText(app_strings::kUpdateUpToDate));
    box->setInformativeText(shellText(app_strings::kUpdateUpToDateDetail).arg(currentVersion));
    box->setStandardButtons(QMessageBox::Ok);
    show(box);
}

void UpdateDialogs::failed(const QString& message) {
    auto* box = new QMessageBox(parent_ ? parent_() : nullptr);
    box->setObjectName(QStringLiteral("updateFailed"));
    box->setIcon(QMessageBox::Warning);
    box->setText(message);
    box->setStandardButtons(QMessageBox::Ok);
    show(box);
}

}  // namespace tess

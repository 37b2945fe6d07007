#include "app/views/UpdateDialogs.h"
#include "app/views/ShellText.h"

#include "app/AppStrings.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSpacerItem>

#include <memory>

namespace tess {
namespace {

// Set on a window of the check that a newer one replaces, so its closing means nothing.
constexpr const char* kReplacedProperty = "tessReplaced";

// A message box is as narrow as its text, and the window manager then cuts its title (with the
// application's name it adds) short. A strut in the box's own grid keeps the title whole.
void fitTitle(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (grid == nullptr) {
        return;
    }
    QString shown = box.windowTitle();
    if (!QGuiApplication::applicationDisplayName().isEmpty()) {
        shown += QStringLiteral(" \u2014 ") + QGuiApplication::applicationDisplayName();
    }
    QFont titleFont = QApplication::font();
    titleFont.setBold(true);
    // Room for the title bar's buttons and margins on either side.
    constexpr int kTitleBarChrome = 160;
    const int width = QFontMetrics(titleFont).horizontalAdvance(shown) + kTitleBarChrome;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Expanding),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

}  // namespace

UpdateDialogs::UpdateDialogs(std::function<QWidget*()> parent) : parent_(std::move(parent)) {}

QMessageBox* UpdateDialogs::show(QMessageBox* box) {
    // One window of the check at a time: a new one replaces an older one.
    if (current_ != nullptr) {
        current_->setProperty(kReplacedProperty, true);
        current_->close();
    }
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(shellText(app_strings::kUpdateCheckTitle));
    box->setTextFormat(Qt::PlainText);
    fitTitle(*box);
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

void UpdateDialogs::checking(std::function<void()> cancel) {
    auto* box = new QMessageBox(parent_ ? parent_() : nullptr);
    box->setObjectName(QStringLiteral("updateChecking"));
    box->setIcon(QMessageBox::Information);
    box->setText(shellText(app_strings::kUpdateChecking));
    // A bar that moves without an end: the feed gives no progress to show.
    auto* busy = new QProgressBar(box);
    busy->setObjectName(QStringLiteral("updateCheckingProgress"));
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout())) {
        grid->addWidget(busy, grid->rowCount(), 0, 1, grid->columnCount());
    }
    QPushButton* cancelButton =
        box->addButton(shellText(app_strings::kUpdateCancel), QMessageBox::RejectRole);
    cancelButton->setObjectName(QStringLiteral("updateCheckingCancel"));
    box->setEscapeButton(cancelButton);
    // The user's Cancel, Escape or closing the window gives up; the answer replacing this window
    // closes it without a word.
    QObject::connect(box, &QDialog::finished, box, [box, cancel = std::move(cancel)] {
        if (!box->property(kReplacedProperty).toBool() && cancel) {
            cancel();
        }
    });
    show(box);
}

}  // namespace tess

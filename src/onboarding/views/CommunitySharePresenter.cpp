#include "onboarding/views/CommunitySharePresenter.h"

#include "onboarding/OnboardingStrings.h"
#include "platform/views/UrlOpener.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QTimer>
#include <QWidget>

namespace tess {

namespace text = onboarding_strings;

CommunitySharePresenter::CommunitySharePresenter(UrlOpener& opener, QObject* parent)
    : QObject(parent), opener_(opener) {}

CommunitySharePresenter::~CommunitySharePresenter() {
    delete menu_.data();
}

QUrl CommunitySharePresenter::emailFor(const QUrl& item) {
    // Encoded whole, so the address's own "?", "&" and "=" stay inside the body.
    const QByteArray body = QUrl::toPercentEncoding(item.toString(QUrl::FullyEncoded));
    return QUrl(QStringLiteral("mailto:?body=") + QString::fromLatin1(body), QUrl::StrictMode);
}

void CommunitySharePresenter::show(QWidget* anchor, const QUrl& item, std::optional<QPoint> at) {
    QTimer::singleShot(0, this, [this, anchor = QPointer<QWidget>(anchor), item, at] {
        if (anchor != nullptr) {
            showNow(anchor, item, at);
        }
    });
}

void CommunitySharePresenter::showNow(QWidget* anchor, const QUrl& item, std::optional<QPoint> at) {
    forget();
    auto* menu = new QMenu(anchor);
    menu->setObjectName(QStringLiteral("shareMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose, false);
    menu->addAction(QString::fromUtf8(text::kShareCopyLink), this,
                    [item] { QGuiApplication::clipboard()->setText(item.toString()); });
    menu->addAction(QString::fromUtf8(text::kShareEmail), this,
                    [this, item] { opener_.open(emailFor(item)); });
    menu->addAction(QString::fromUtf8(text::kShareOpenInBrowser), this,
                    [this, item] { opener_.open(item); });
    // Chosen or dismissed alike, the menu is done with; it goes once its action has run.
    connect(menu, &QMenu::aboutToHide, this, [this, menu] {
        if (menu_ == menu) {
            menu_ = nullptr;
        }
        menu->deleteLater();
    });
    menu_ = menu;
    // Under the anchor, at its leading edge (or where asked); Qt moves it up when the screen ends
    // first.
    menu->popup(at.value_or(anchor->mapToGlobal(QPoint(0, anchor->height()))));
    Q_EMIT menuShown(menu);
}

void CommunitySharePresenter::forget() {
    if (menu_ != nullptr) {
        QMenu* earlier = menu_;
        menu_ = nullptr;
        earlier->hide();
        earlier->deleteLater();
    }
}

}  // namespace tess

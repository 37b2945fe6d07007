#include "app/views/ThanksSheet.h"

#include "platform/views/SheetHost.h"

namespace tess {

ThanksSheet::ThanksSheet(QWidget& content, RavellineThanksView::Support support, QObject* parent)
    : QObject(parent), content_(content), support_(support) {
    connect(&support_.engagement, &RavellineEngagement::showsThanksChanged, this,
            &ThanksSheet::sync);
    sync();
}

void ThanksSheet::close() {
    support_.engagement.setShowsThanks(false);
}

void ThanksSheet::sheetDismissed(QWidget* sheet) {
    if (sheet != nullptr && sheet == view_) {
        view_ = nullptr;
        close();
    }
}

void ThanksSheet::sync() {
    SheetHost* host = SheetHost::of(&content_);
    const bool shows = support_.engagement.showsThanks();
    if (shows && view_.isNull()) {
        view_ = new RavellineThanksView(support_, support_.engagement.thanksMilestone(),
                                        [this] { close(); });
        connect(host, &SheetHost::sheetDismissed, this, &ThanksSheet::sheetDismissed,
                Qt::UniqueConnection);
        host->present(view_);
        host->dismissOnOutsideClick(view_, [this] { close(); });
    } else if (!shows && !view_.isNull()) {
        RavellineThanksView* view = view_;
        view_ = nullptr;
        host->dismiss(view);
    }
}

}  // namespace tess

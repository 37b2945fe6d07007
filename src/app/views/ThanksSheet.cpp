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

void ThanksSheet::sync() {
    SheetHost* host = SheetHost::of(&content_);
    const bool shows = support_.engagement.showsThanks();
    if (shows && view_.isNull()) {
        const auto lower = [this] { close(); };
        host->present(
            this, view_,
            new RavellineThanksView(support_, support_.engagement.thanksMilestone(), lower), lower,
            lower);
        // The prompt comes up by itself, maybe just as the user clicks something in the window
        // (as after a saved video, under a pointer resting on "Save video"): that click closes
        // it and still does what it was meant to.
        host->passOutsideClicks(view_);
    } else if (!shows && !view_.isNull()) {
        host->forgetAndDismiss(view_);
    }
}

}  // namespace tess

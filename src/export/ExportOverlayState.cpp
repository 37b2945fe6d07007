/*
 * Holds the controller's latest snapshot and chooses from it between the progress, the success
 * card and nothing. update() compares the saved location with the previous snapshot's, and only a
 * change after the first call reaches savedFileChanged(). That method shows or hides the card and
 * arms a loop timer that hides it after kCardDuration.
 */
#include "export/ExportOverlayState.h"

#include "platform/MainLoop.h"

namespace tess {

ExportOverlayState::ExportOverlayState(MainLoop& loop, QObject* parent)
    : QObject(parent), loop_(loop) {}

ExportOverlayState::~ExportOverlayState() = default;

void ExportOverlayState::update(ExportSnapshot snapshot) {
    // seen_ is still false on the first call, so a location already saved then never shows the
    // card.
    const bool fileChanged = seen_ && snapshot.exportedURL != snapshot_.exportedURL;
    seen_ = true;
    snapshot_ = std::move(snapshot);
    if (fileChanged) {
        savedFileChanged();
    }
    Q_EMIT changed();
}

ExportOverlayState::Shown ExportOverlayState::shown() const {
    if (snapshot_.isExporting) {
        return Shown::progress;
    }
    return showSuccess_ && snapshot_.exportedURL ? Shown::successCard : Shown::nothing;
}

void ExportOverlayState::dismiss() {
    setShowSuccess(false);
    Q_EMIT changed();
}

void ExportOverlayState::savedFileChanged() {
    // Each new location starts its own ten seconds; the previous countdown no longer applies.
    hideCard_.reset();
    setShowSuccess(snapshot_.exportedURL.has_value());
    if (!snapshot_.exportedURL) {
        return;
    }
    hideCard_ = loop_.singleShot(kCardDuration, [this] {
        setShowSuccess(false);
        Q_EMIT changed();
    });
}

void ExportOverlayState::setShowSuccess(bool show) {
    showSuccess_ = show;
}

}  // namespace tess

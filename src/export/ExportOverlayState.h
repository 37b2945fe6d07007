#pragma once

#include "export/ExportSnapshot.h"

#include <QObject>

#include <chrono>
#include <memory>

namespace tess {

class LoopTimer;
class MainLoop;

// What the export overlay shows: the progress while an export runs, else the "Video saved" card
// while it may show, else nothing.
//
// The card shows when the saved video's location changes to a file (an export succeeded) and
// hides when it changes to none (the next export started), after ten seconds on the loop's
// clock, or when dismissed. A location the overlay finds when it first sees the controller
// never shows the card, so a card that went never comes back.
class ExportOverlayState : public QObject {
    Q_OBJECT

public:
    enum class Shown { nothing, progress, successCard };

    static constexpr std::chrono::seconds kCardDuration{10};

    explicit ExportOverlayState(MainLoop& loop, QObject* parent = nullptr);
    ~ExportOverlayState() override;

    // Takes the controller's published values; the first call is the overlay's first look.
    void update(ExportSnapshot snapshot);
    const ExportSnapshot& snapshot() const { return snapshot_; }

    bool showSuccess() const { return showSuccess_; }
    Shown shown() const;
    // The dismiss button: hides the card at once.
    void dismiss();

Q_SIGNALS:
    // Anything the overlay shows changed.
    void changed();

private:
    void savedFileChanged();
    void setShowSuccess(bool show);

    MainLoop& loop_;
    ExportSnapshot snapshot_;
    bool seen_ = false;
    bool showSuccess_ = false;
    std::unique_ptr<LoopTimer> hideCard_;
};

}  // namespace tess

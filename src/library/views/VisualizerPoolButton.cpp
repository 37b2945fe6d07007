/*
 * Shows the pool's state as a button that opens the pool settings popover beneath it. It rebuilds
 * its text, symbol, description and treatment whenever the library reports a pool or favorites
 * change.
 */
#include "library/views/VisualizerPoolButton.h"

#include "library/ProjectMPresets.h"
#include "library/views/LibraryViewStrings.h"
#include "library/views/VisualizerPoolSettings.h"

namespace tess {

namespace vs = library_view_strings;
using Treatment = StudioButtonStyle::Treatment;

VisualizerPoolButton::VisualizerPoolButton(ProjectMPresets& library, bool compact, QWidget* parent)
    : StudioButton(QString(), {Treatment::secondary, compact}, parent), library_(library) {
    setAccessibleName(QString::fromUtf8(vs::kVisualizerPool));
    setToolTip(QString::fromUtf8(vs::kPoolHelp));
    // A click while a popover is still open does nothing. settings_ is a QPointer, so it goes null
    // once the popover closes and deletes itself, and the next click opens a fresh one.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (settings_ == nullptr) {
            settings_ = VisualizerPoolSettings::open(library_, this);
        }
    });
    connect(&library_, &ProjectMPresets::poolChanged, this, &VisualizerPoolButton::refresh);
    // Favorites changes are followed too, since the count shown comes from eligibleScenes.
    connect(&library_, &ProjectMPresets::favoriteIDsChanged, this, &VisualizerPoolButton::refresh);
    refresh();
}

void VisualizerPoolButton::refresh() {
    const bool on = library_.pool().enabled;
    if (on) {
        setText(QString::fromUtf8(vs::kPoolPrefix) +
                QString::number(static_cast<qlonglong>(library_.eligibleScenes().size())));
        setSymbol("line.3.horizontal.decrease.circle.fill");
        setAccessibleDescription(QString::fromStdString(library_.poolSummary()));
    } else {
        setText(QString::fromUtf8(vs::kVisualizerPool));
        setSymbol("line.3.horizontal.decrease.circle");
        setAccessibleDescription(QString::fromUtf8(vs::kPoolOff));
    }
    setTreatment(on ? Treatment::accent : Treatment::secondary);
    // The text can switch between the pool title and the prefix with a count, so the layout is
    // asked to measure the button again.
    updateGeometry();
}

}  // namespace tess

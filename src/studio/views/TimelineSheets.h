#pragma once

#include "studio/TimelineRandomization.h"
#include "studio/views/TimelineSheetParts.h"

#include <QObject>
#include <QPointer>

class QWidget;

namespace tess {

class SheetHost;
class TimelineCapacityAlert;
class TimelineRandomizationSheet;

// The sheets of the timeline editor, shown over the editor's window: the randomization sheet
// with its alert. Holds what they share with the editor for as long as the editor lives. At most
// one of each is up; asking again while it shows leaves it as it is.
class TimelineSheets : public QObject {
    Q_OBJECT

public:
    // `editor` is the widget whose window shows the sheets; it owns this object.
    TimelineSheets(TimelineSheetParts parts, QWidget* editor);

    bool exporting() const { return exporting_; }
    // Disables the sheets' actions while a video export runs.
    void setExporting(bool exporting);

    // Shows the randomization sheet with its options at their first values.
    void openRandomization();

    TimelineRandomizationSheet* randomizationSheet() const { return randomization_.data(); }
    TimelineCapacityAlert* capacityAlert() const { return alert_.data(); }

private:
    void closeRandomization();
    void randomize(TimelineRandomization choice);
    void showCapacityAlert();
    void report(const char* line) const;
    SheetHost* watchedHost();
    void sheetDismissed(QWidget* sheet);

    TimelineSheetParts parts_;
    QWidget* editor_;
    bool exporting_ = false;
    QPointer<TimelineRandomizationSheet> randomization_;
    QPointer<TimelineCapacityAlert> alert_;
};

}  // namespace tess

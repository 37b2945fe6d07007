#pragma once

#include "studio/CommonSettingsForm.h"
#include "studio/TimelineRandomization.h"
#include "studio/views/TimelineSheetParts.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace tess {

class CommonSettingsSheet;
class StudioTimelineView;
class TimelineCapacityAlert;
class TimelineRandomizationSheet;

// The sheets of the timeline editor, shown over the editor's window: the randomization sheet
// with its alert, and the apply-to-all settings sheet. Holds what they share with the editor for
// as long as the editor lives, such as which look settings the apply-to-all sheet last included.
// At most one of each is up; asking again while it shows leaves it as it is.
class TimelineSheets : public QObject {
    Q_OBJECT

public:
    // `editor` is the widget whose window shows the sheets; it owns this object.
    TimelineSheets(TimelineSheetParts parts, QWidget* editor);

    // The sheets of the timeline editor `view`, on its models, opened by its header's buttons,
    // following its export state and going through its pickers and bar changes; the view owns
    // them. `report` puts a line in the status line.
    static TimelineSheets* attach(StudioTimelineView& view,
                                  std::function<void(const QString&)> report);

    bool exporting() const { return exporting_; }
    // Disables the sheets' actions while a video export runs.
    void setExporting(bool exporting);

    // Shows the randomization sheet with its options at their first values.
    void openRandomization();

    // Shows the apply-to-all sheet filled from the live look.
    void openCommonSettings();

    TimelineRandomizationSheet* randomizationSheet() const;
    CommonSettingsSheet* commonSettingsSheet() const;
    const CommonSettingsForm& commonSettingsForm() const { return form_; }
    TimelineCapacityAlert* capacityAlert() const;

private:
    void closeRandomization();
    void randomize(TimelineRandomization choice);
    void showCapacityAlert();
    void closeCommonSettings();
    void applyCommonSettings();
    void report(const char* line) const;
    template <class Sheet>
    void present(QPointer<Sheet>& slot, Sheet* sheet, std::function<void()> outsideClick);

    TimelineSheetParts parts_;
    QWidget* editor_;
    bool exporting_ = false;
    QPointer<TimelineRandomizationSheet> randomization_;
    QPointer<TimelineCapacityAlert> alert_;
    CommonSettingsForm form_;
    QPointer<CommonSettingsSheet> commonSettings_;
};

}  // namespace tess

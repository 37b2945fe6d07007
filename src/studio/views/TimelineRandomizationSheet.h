#pragma once

#include "studio/TimelineRandomization.h"
#include "studio/views/TimelineSheetParts.h"

#include <QWidget>

class QLabel;

namespace tess {

class StudioButton;
class StudioSwitch;

// The sheet behind the timeline editor's "Randomize timeline": what to re-roll across the whole
// timeline (visualizers, bar lengths or both), two lines on what will change and what stays, and
// the buttons. It opens with only "Visualizers" on, every time. It acts on nothing itself: its
// primary button asks for the run, which the opener performs after closing it.
class TimelineRandomizationSheet : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 490;

    TimelineRandomizationSheet(const TimelineSheetParts& parts, bool exporting,
                               QWidget* parent = nullptr);

    void setExporting(bool exporting);
    TimelineRandomization choice() const;

    StudioSwitch* visualizersSwitch() const { return visualizers_; }
    StudioSwitch* barLengthsSwitch() const { return barLengths_; }
    StudioButton* cancelButton() const { return cancel_; }
    StudioButton* randomizeButton() const { return randomize_; }
    QString sectionCountText() const;
    QString visualizersHelpText() const;
    QString changeText() const;
    QString keepText() const;

Q_SIGNALS:
    void cancelled();
    // The primary button, pressed while an export does not run and the timeline has sections.
    void randomizeRequested(TimelineRandomization choice);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildOptions();
    QWidget* buildButtons();
    void confirm();
    void refresh();

    TimelineSheetParts parts_;
    bool exporting_;
    QLabel* count_ = nullptr;
    StudioSwitch* visualizers_ = nullptr;
    QLabel* visualizersHelp_ = nullptr;
    StudioSwitch* barLengths_ = nullptr;
    QLabel* change_ = nullptr;
    QLabel* keep_ = nullptr;
    StudioButton* cancel_ = nullptr;
    StudioButton* randomize_ = nullptr;
};

}  // namespace tess

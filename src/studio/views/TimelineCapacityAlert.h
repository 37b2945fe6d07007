#pragma once

#include <QWidget>

class QLabel;

namespace tess {

class ProjectMPresets;
class StudioButton;
class StudioStore;

// The alert after a visualizer draw that could not fill the timeline: how many sections there
// are and how many visualizers the pool offers, counted while it shows. "OK" asks to close it.
class TimelineCapacityAlert : public QWidget {
    Q_OBJECT

public:
    TimelineCapacityAlert(const StudioStore& studio, ProjectMPresets& library,
                          QWidget* parent = nullptr);

    QString message() const;
    StudioButton* okButton() const { return ok_; }

Q_SIGNALS:
    void closeRequested();

private:
    void refresh();

    const StudioStore& studio_;
    ProjectMPresets& library_;
    QLabel* message_ = nullptr;
    StudioButton* ok_ = nullptr;
};

}  // namespace tess

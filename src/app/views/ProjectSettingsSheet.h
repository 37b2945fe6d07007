#pragma once

#include <QWidget>

#include <functional>

class QComboBox;

namespace tess {

class ExportPort;
class StudioButton;

// The project settings sheet: the canvas shape, the export resolution and the frame rate, each a
// pop-up bound straight to the export's format, so a pick takes effect at once (there is no
// Cancel) and the canvas behind the sheet follows. Picking 120 fps shows a notice about the
// experimental rate. "Done" calls `close`.
class ProjectSettingsSheet : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 460;

    ProjectSettingsSheet(ExportPort& exporter, std::function<void()> close,
                         QWidget* parent = nullptr);

    QComboBox* canvasPicker() const { return canvas_; }
    QComboBox* resolutionPicker() const { return resolution_; }
    QComboBox* frameRatePicker() const { return fps_; }
    QWidget* experimentalNotice() const { return notice_; }
    StudioButton* doneButton() const { return done_; }

private:
    QComboBox* picker(const char* title, const char* name);
    void refresh();

    ExportPort& exporter_;
    QComboBox* canvas_ = nullptr;
    QComboBox* resolution_ = nullptr;
    QComboBox* fps_ = nullptr;
    QWidget* notice_ = nullptr;
    StudioButton* done_ = nullptr;
};

}  // namespace tess

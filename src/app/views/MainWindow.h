#pragma once

#include <QMainWindow>
#include <QSize>

namespace tess {

class AudioController;
class RenderState;

// The main window: the live canvas fills it, and its Preview menu drives playback from the
// keyboard. It opens at its default size and cannot be made smaller than its minimum.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    static constexpr QSize kDefaultSize{1440, 940};
    static constexpr QSize kMinimumSize{1080, 740};

    MainWindow(RenderState& render, AudioController& audio, QWidget* parent = nullptr);

    // Replaces what fills the window; the window owns `content` from then on.
    void setContent(QWidget* content);

private:
    void buildPreviewMenu(AudioController& audio);
};

}  // namespace tess

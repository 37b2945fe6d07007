#pragma once

#include <QMainWindow>
#include <QSize>

namespace tess {

// The main window: the editor, the Radio screen or a presentation fill it. It opens at its
// default size and cannot be made smaller than its minimum.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    static constexpr QSize kDefaultSize{1440, 940};
    static constexpr QSize kMinimumSize{1080, 740};

    explicit MainWindow(QWidget* parent = nullptr);

    // Replaces what fills the window; the window owns `content` from then on.
    void setContent(QWidget* content);
};

}  // namespace tess

#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace tess {

class ElidedLabel;
class FileViewer;
class MainShell;

// The editor's bottom line: the status message on the left; on the right the export's status
// (red once it reports a failure), "Show in File Manager" while a finished video that could not
// be saved is kept in the cache, and the number of visualizers on offer.
class StatusLineView : public QWidget {
    Q_OBJECT

public:
    StatusLineView(MainShell& shell, FileViewer& files, QWidget* parent = nullptr);

    ElidedLabel* mainLabel() const { return main_; }
    QLabel* exportLabel() const { return export_; }
    QPushButton* showKeptVideoButton() const { return showKept_; }
    QLabel* countLabel() const { return count_; }

    void refresh();

private:
    MainShell& shell_;
    FileViewer& files_;
    ElidedLabel* main_ = nullptr;
    QLabel* export_ = nullptr;
    QPushButton* showKept_ = nullptr;
    QLabel* count_ = nullptr;
};

}  // namespace tess

#pragma once

#include <QWidget>

class QLabel;

namespace tess {

class MainShell;

// The editor's bottom line: the status message on the left; on the right the export's status
// (red once it reports a failure) and the number of visualizers on offer.
class StatusLineView : public QWidget {
    Q_OBJECT

public:
    explicit StatusLineView(MainShell& shell, QWidget* parent = nullptr);

    QLabel* mainLabel() const { return main_; }
    QLabel* exportLabel() const { return export_; }
    QLabel* countLabel() const { return count_; }

    void refresh();

private:
    MainShell& shell_;
    QLabel* main_ = nullptr;
    QLabel* export_ = nullptr;
    QLabel* count_ = nullptr;
};

}  // namespace tess

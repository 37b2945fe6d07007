#pragma once

#include <QScrollArea>

#include <functional>

class QVBoxLayout;

namespace tess {

// A vertical scrolling list whose rows are made as they scroll into view: the first batch at
// once, the next each time the view nears the end of what is made. Long lists (thousands of
// rows) open without making every row.
class LazyRowList : public QScrollArea {
    Q_OBJECT
public:
    using MakeRow = std::function<QWidget*(int index)>;
    static constexpr int kBatch = 40;

    LazyRowList(int spacing, QWidget* parent = nullptr);

    // Replaces every row; `make` builds row `index` of `count` when it is needed.
    void setRows(int count, MakeRow make);
    int rowCount() const { return count_; }
    int madeRows() const { return made_; }
    // The row at `index`, or null when it is not made yet.
    QWidget* row(int index) const;
    // Makes rows until `index` exists (for keyboard moves and tests).
    void makeThrough(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void makeMore();
    void fill();

    QWidget* body_;
    QVBoxLayout* rows_;
    MakeRow make_;
    int count_ = 0;
    int made_ = 0;
};

}  // namespace tess

#include "radio/views/LazyRowList.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <QWidget>

namespace tess {
namespace {

// A sheet that paints its own dark background, as the radio sheets do, over the application's
// light default palette.
class DarkSheet : public QWidget {
public:
    static constexpr QColor kColor{28, 28, 32};

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), kColor); }
};

// Below and between its rows the list shows the sheet it sits on, not a light fill of its own.
TEST(LazyRowListTest, TheSheetShowsThroughBetweenAndBelowTheRows) {
    DarkSheet sheet;
    auto* layout = new QVBoxLayout(&sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* list = new LazyRowList(20);
    layout->addWidget(list);
    list->setRows(2, [](int index) {
        auto* row = new QLabel(QStringLiteral("Row %1").arg(index));
        row->setFixedHeight(24);
        return row;
    });
    sheet.resize(300, 300);
    sheet.show();
    QApplication::processEvents();

    const QImage image = sheet.grab().toImage();
    const struct {
        const char* where;
        int y;
    } cases[] = {{"between the rows", 24 + 10}, {"below the last row", 250}};
    for (const auto& c : cases) {
        EXPECT_EQ(image.pixelColor(150, c.y).name(), DarkSheet::kColor.name()) << c.where;
    }
}

}  // namespace
}  // namespace tess

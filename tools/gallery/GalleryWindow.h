#pragma once

#include <QStackedWidget>
#include <QWidget>

#include <vector>

namespace tess {

class StudioTab;

// The gallery's window: a row of mode tabs over one page per topic.
class GalleryWindow : public QWidget {
    Q_OBJECT
public:
    explicit GalleryWindow(QWidget* parent = nullptr);

    // Shows the page of that name ("controls", "icons", "sheets"); false when there is none.
    bool showPage(const QString& name);
    // Opens the demonstration sheet, and a second one over it when `stacked`.
    void openSheet(bool stacked);
    void openPopover();

    void addPage(const QString& name, const QString& title, QWidget* page);
    QWidget* page(const QString& name) const;

private:
    QWidget* controlsPage();
    QWidget* iconsPage();
    QWidget* sheetsPage();

    QWidget* tabRow_;
    QStackedWidget* pages_;
    std::vector<StudioTab*> tabs_;
    QStringList names_;
    QWidget* popoverAnchor_ = nullptr;
};

}  // namespace tess

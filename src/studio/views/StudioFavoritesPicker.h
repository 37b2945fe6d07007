#pragma once

#include <QAbstractButton>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace tess {

class ProjectMPresets;

// One favorite in the list: its icon, its name and, for the section's own visualizer, a tint
// and a checkmark.
class FavoriteRow : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kHeight = 44;

    FavoriteRow(int scene, const QString& name, std::string icon, bool current,
                QWidget* parent = nullptr);

    int scene() const { return scene_; }
    bool isCurrent() const { return current_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int scene_;
    std::string icon_;
    bool current_;
};

// The content of a section's favorites popover: the user's favorite visualizers that the pool
// allows, in the library's order, each a click away from becoming the section's visualizer. It
// follows the library: a favorite or pool change lists again.
class StudioFavoritesPicker : public QWidget {
    Q_OBJECT
public:
    using Choose = std::function<void(int scene)>;

    static constexpr int kWidth = 290;
    static constexpr int kRowPitch = 47;
    static constexpr int kMaximumListHeight = 330;

    // `selected` is the scene of the section's current visualizer.
    StudioFavoritesPicker(ProjectMPresets& library, int selected, Choose choose,
                          QWidget* parent = nullptr);

    // The favorites offered: the pool's scenes that are favorites, in the pool's order.
    std::vector<int> favorites() const;
    // The height of the list for `count` favorites: seven rows show, more scroll.
    static int listHeight(int count);

    QLabel* emptyLabel() const { return empty_; }
    QScrollArea* list() const { return list_; }
    std::vector<FavoriteRow*> rows() const;

private:
    void rebuild();

    ProjectMPresets& library_;
    int selected_;
    Choose choose_;
    QLabel* empty_ = nullptr;
    QScrollArea* list_ = nullptr;
    QWidget* rowsHolder_ = nullptr;
};

}  // namespace tess

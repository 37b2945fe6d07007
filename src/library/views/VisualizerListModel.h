#pragma once

#include <QAbstractListModel>

#include <vector>

namespace tess {

class ProjectMPresets;

// The rows of the library browser: one per scene index of the current matches. Names, icons and
// subtitles are read from the library only when a row is drawn, so a long list costs only its
// visible rows.
class VisualizerListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        SceneRole = Qt::UserRole + 1,
        NameRole,
        SubtitleRole,
        IconRole,  // symbol name
        FavoriteRole,
        SelectedRole,
        RowHelpRole,  // the original title of a preset, else the name
    };

    explicit VisualizerListModel(ProjectMPresets& library, QObject* parent = nullptr);

    void setScenes(std::vector<int> scenes);
    const std::vector<int>& scenes() const { return scenes_; }
    void setSelected(int scene);
    // Favorites changed: hearts repaint.
    void refreshFavorites();

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    ProjectMPresets& library_;
    std::vector<int> scenes_;
    int selected_ = -1;
};

}  // namespace tess

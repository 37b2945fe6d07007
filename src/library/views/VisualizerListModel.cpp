/*
 * Serves the browser's list rows from a list of scene indices held by value. Every role is worked
 * out from the library at the moment a view asks, so no row data is cached. setScenes swaps the
 * whole list with a model reset. setSelected and refreshFavorites only report a change of one role
 * across all rows, leaving the row count and order alone. The library is held by reference and
 * must outlive the model.
 */
#include "library/views/VisualizerListModel.h"

#include "library/ProjectMPresets.h"
#include "library/views/LibraryViewStrings.h"

namespace tess {

namespace vs = library_view_strings;

VisualizerListModel::VisualizerListModel(ProjectMPresets& library, QObject* parent)
    : QAbstractListModel(parent), library_(library) {}

// An identical list returns early, so an unchanged refresh sends no reset to the views. Any
// difference, even in order alone, resets the whole model.
void VisualizerListModel::setScenes(std::vector<int> scenes) {
    if (scenes == scenes_) {
        return;
    }
    beginResetModel();
    scenes_ = std::move(scenes);
    endResetModel();
}

// The old and new selected rows are not looked up: the SelectedRole change is reported for every
// row. An empty list reports nothing, since index(0) would be invalid there. The scene is stored
// even when it is not listed, so it still takes effect after a later setScenes.
void VisualizerListModel::setSelected(int scene) {
    selected_ = scene;
    if (!scenes_.empty()) {
        Q_EMIT dataChanged(index(0), index(int(scenes_.size()) - 1), {SelectedRole});
    }
}

void VisualizerListModel::refreshFavorites() {
    if (!scenes_.empty()) {
        Q_EMIT dataChanged(index(0), index(int(scenes_.size()) - 1), {FavoriteRole});
    }
}

// A flat list: only the invisible root has children.
int VisualizerListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(scenes_.size());
}

QVariant VisualizerListModel::data(const QModelIndex& index, int role) const {
    // Rows outside the scene list give an empty variant instead of reading past scenes_.
    if (!index.isValid() || index.row() < 0 || index.row() >= int(scenes_.size())) {
        return {};
    }
    const int scene = scenes_[size_t(index.row())];
    // A scene index outside the catalogue's names gives an empty name instead of an out-of-range
    // read; for example, scene 7 in a catalogue of 5 names shows blank.
    const auto name = [&] {
        const auto& names = library_.catalogue().sceneNames();
        return scene >= 0 && scene < int(names.size())
                   ? QString::fromStdString(names[size_t(scene)])
                   : QString();
    };
    switch (role) {
        case SceneRole:
            return scene;
        case Qt::DisplayRole:
        case NameRole:
            return name();
        case Qt::AccessibleTextRole:
            return QString::fromUtf8(vs::kUsePrefix) + name();
        // Describes what the heart would do: a favorite reads as the unfavorite text, a space,
        // then the name.
        case Qt::AccessibleDescriptionRole:
            return QString::fromUtf8(library_.isFavorite(scene) ? vs::kUnfavorite : vs::kFavorite) +
                   u' ' + name();
        case SubtitleRole:
            // Presets show their own category; a scene with no preset entry shows the native
            // prefix before the catalogue's category.
            if (const ProjectMPreset* preset = library_.catalogue().preset(scene)) {
                return QString::fromStdString(preset->category);
            }
            return QString::fromUtf8(vs::kNativePrefix) +
                   QString::fromStdString(library_.catalogue().category(scene));
        case IconRole:
            return QString::fromStdString(library_.catalogue().icon(scene));
        case FavoriteRole:
            return library_.isFavorite(scene);
        case SelectedRole:
            return scene == selected_;
        case RowHelpRole:
            // Falls back to the name when there is no preset, no original title, or an empty one.
            if (const ProjectMPreset* preset = library_.catalogue().preset(scene);
                preset != nullptr && preset->originalTitle && !preset->originalTitle->empty()) {
                return QString::fromStdString(*preset->originalTitle);
            }
            return name();
        default:
            return {};
    }
}

}  // namespace tess

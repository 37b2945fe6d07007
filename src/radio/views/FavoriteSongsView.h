#pragma once

#include "radiolibrary/FavoriteRadioSong.h"

#include <QWidget>

#include <cstddef>
#include <functional>
#include <vector>

class QLabel;

namespace tess {

class ActivitySpinner;
class EmptyStateView;
class LazyRowList;
class RadioController;
class StudioButton;

// The songs the user keeps with a heart in Radio: play one or all of them, or take one off the
// list. The rows are sorted by title the way file managers sort names; the stored order stays.
// Each time the list is shown it brings the favorites up to date with their libraries.
class FavoriteSongsView : public QWidget {
    Q_OBJECT
public:
    using Play = std::function<void(const FavoriteRadioSong&)>;

    FavoriteSongsView(RadioController& radio, Play play, QWidget* parent = nullptr);

    // Positions in `songs` in the order the list shows them: by title, letter case ignored and
    // numbers compared by value, equal titles in stored order.
    static std::vector<std::size_t> displayOrder(const std::vector<FavoriteRadioSong>& songs);

    LazyRowList* list() const { return list_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
    void refreshState();
    QWidget* makeRow(const FavoriteRadioSong& song);

    RadioController& radio_;
    Play play_;
    QLabel* count_ = nullptr;
    StudioButton* playAll_ = nullptr;
    EmptyStateView* empty_ = nullptr;
    LazyRowList* list_ = nullptr;
    QWidget* loadingFooter_ = nullptr;
    ActivitySpinner* spinner_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* error_ = nullptr;
    // The songs as the list shows them.
    std::vector<FavoriteRadioSong> shown_;
};

}  // namespace tess

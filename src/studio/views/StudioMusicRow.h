#pragma once

#include "radiolibrary/RadioTrack.h"

#include <QAbstractButton>

class QLabel;

namespace tess {

class ActivitySpinner;

// One song of the music picker: a button the width of the list showing a heart for a favorite
// (else a note), the title over the genre and duration, and a plus, or a spinner while the song
// is being added. The whole rounded row is clickable.
class StudioMusicRow : public QAbstractButton {
    Q_OBJECT

public:
    StudioMusicRow(RadioTrack track, bool favorite, QWidget* parent = nullptr);

    const RadioTrack& track() const { return track_; }
    void setAdding(bool adding);
    bool showsProgress() const;
    QString detailText() const;

    // Whole seconds (truncated) as minutes and seconds, "%d:%02d"; minutes are not wrapped into
    // hours.
    static QString durationText(double seconds);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    RadioTrack track_;
    QLabel* detail_ = nullptr;
    QLabel* plus_ = nullptr;
    ActivitySpinner* spinner_ = nullptr;
    bool hovering_ = false;
};

}  // namespace tess

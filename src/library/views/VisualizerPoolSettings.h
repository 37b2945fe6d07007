#pragma once

#include "library/VisualizerPool.h"
#include "platform/views/Popover.h"

class QComboBox;
class QLabel;
class QWidget;

namespace tess {

class ProjectMPresets;
class StudioButton;
class StudioSwitch;

// The pool settings popover: edits a draft of the pool, starting from the library's pool, and
// applies it only through its apply button. Cancel, a click elsewhere and Escape drop the draft.
// Made afresh each time it opens, and deleted when it closes.
class VisualizerPoolSettings : public Popover {
    Q_OBJECT
public:
    explicit VisualizerPoolSettings(ProjectMPresets& library, QWidget* parent = nullptr);

    static constexpr int kWidth = 420;

    // Opens a fresh popover under `anchor`.
    static VisualizerPoolSettings* open(ProjectMPresets& library, QWidget* anchor);

    const VisualizerPool& draft() const { return draft_; }
    void setDraft(const VisualizerPool& draft);

    // Parts, for the tests.
    StudioSwitch* limitSwitch() const { return limit_; }
    StudioSwitch* favoritesSwitch() const { return favorites_; }
    QComboBox* collectionBox() const { return collection_; }
    QComboBox* categoryBox() const { return category_; }
    QWidget* limitGroup() const { return group_; }
    QLabel* matchLabel() const { return matchText_; }
    QLabel* warningLabel() const { return warning_; }
    StudioButton* applyButton() const { return apply_; }
    StudioButton* cancelButton() const { return cancel_; }

private:
    void refresh();
    void fillCategories();

    ProjectMPresets& library_;
    VisualizerPool draft_;
    bool refreshing_ = false;
    StudioSwitch* limit_ = nullptr;
    StudioSwitch* favorites_ = nullptr;
    QComboBox* collection_ = nullptr;
    QComboBox* category_ = nullptr;
    QWidget* group_ = nullptr;
    QLabel* matchIcon_ = nullptr;
    QLabel* matchText_ = nullptr;
    QLabel* warning_ = nullptr;
    StudioButton* apply_ = nullptr;
    StudioButton* cancel_ = nullptr;
};

}  // namespace tess

/*
 * Builds the pool settings popover. It holds a limit switch, then a group of collection and
 * category menus and a favorites switch that is disabled and dimmed while the limit is off, then a
 * live count of matching scenes and Cancel and apply buttons. Every control writes into draft_ and
 * calls refresh, which pushes the draft back into all the controls under the refreshing_ guard so
 * those writes do not re-enter the handlers. Only the apply button hands the draft to the library.
 * Any other close drops it with the popover, which deletes itself.
 */
#include "library/views/VisualizerPoolSettings.h"

#include <QComboBox>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

#include "controls/StudioButton.h"
#include "controls/StudioSwitch.h"
#include "controls/StudioTheme.h"
#include "library/ProjectMPresets.h"
#include "library/views/LibraryViewStrings.h"
#include "library/views/SecondaryLabel.h"
#include "platform/views/IconProvider.h"

namespace tess {

namespace vs = library_view_strings;
using vs::qs;
using Treatment = StudioButtonStyle::Treatment;

namespace {

// A secondary label that wraps, for texts that would otherwise widen the fixed-width popover.
QLabel* wrapped(const QString& text, qreal size) {
    QLabel* label = secondaryLabel(text, size);
    label->setWordWrap(true);
    return label;
}

// Puts a fixed-width title beside a combo box that takes the rest of the row, so both menu rows
// line up.
QWidget* menuRow(const QString& title, QComboBox* box) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(title);
    label->setFont(StudioTheme::font(13));
    label->setFixedWidth(85);
    layout->addWidget(label);
    box->setMinimumHeight(30);
    box->setFont(StudioTheme::font(13));
    layout->addWidget(box, 1);
    return row;
}

}  // namespace

VisualizerPoolSettings::VisualizerPoolSettings(ProjectMPresets& library, QWidget* parent)
    : Popover(parent), library_(library) {
    // Deletes itself on close, which is what turns the pool button's QPointer null.
    setAttribute(Qt::WA_DeleteOnClose);
    setTint(StudioTheme::peach());
    setFixedWidth(kWidth);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(18);

    auto* title = new QHBoxLayout;
    title->setSpacing(8);
    auto* icon = new QLabel;
    icon->setPixmap(IconProvider::pixmap("line.3.horizontal.decrease.circle", StudioTheme::peach(),
                                         20, devicePixelRatioF()));
    title->addWidget(icon);
    auto* heading = new QLabel(qs(vs::kVisualizerPool));
    heading->setFont(StudioTheme::font(17, QFont::Bold));
    title->addWidget(heading);
    title->addStretch(1);
    layout->addLayout(title);
    layout->addWidget(wrapped(qs(vs::kPoolIntro), 13));

    limit_ = new StudioSwitch(qs(vs::kLimitVisualizers));
    limit_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    layout->addWidget(limit_);

    group_ = new QWidget;
    auto* group = new QVBoxLayout(group_);
    group->setContentsMargins(0, 0, 0, 0);
    group->setSpacing(14);
    collection_ = new QComboBox;
    category_ = new QComboBox;
    group->addWidget(menuRow(qs(vs::kCollection), collection_));
    group->addWidget(menuRow(qs(vs::kCategory), category_));
    favorites_ = new StudioSwitch(qs(vs::kFavoritesOnly), {"heart.fill"});
    favorites_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    group->addWidget(favorites_);
    layout->addWidget(group_);
    // Owned by group_ and installed as its effect. refresh casts group_'s graphicsEffect back to
    // this type, so no other effect may replace it.
    auto* dim = new QGraphicsOpacityEffect(group_);
    group_->setGraphicsEffect(dim);

    auto* match = new QHBoxLayout;
    match->setSpacing(8);
    matchIcon_ = new QLabel;
    matchText_ = new QLabel;
    matchText_->setFont(StudioTheme::font(13, QFont::DemiBold));
    match->addWidget(matchIcon_);
    match->addWidget(matchText_, 1);
    layout->addLayout(match);
    warning_ = wrapped(qs(vs::kEmptyPoolWarning), 12);
    layout->addWidget(warning_);
    layout->addWidget(wrapped(qs(vs::kPoolAppliesTo), 10));

    auto* buttons = new QHBoxLayout;
    cancel_ = new StudioButton(qs(vs::kCancel));
    apply_ = new StudioButton(QString(), {Treatment::primary});
    buttons->addWidget(cancel_);
    buttons->addStretch(1);
    buttons->addWidget(apply_);
    layout->addLayout(buttons);

    // Each item carries its collection name as data; refresh selects the current item by that
    // data, not by the shown text.
    collection_->addItem(qs(vs::kAllCollections), QString());
    for (const std::string& name : library_.catalogue().collections()) {
        collection_->addItem(QString::fromStdString(name), QString::fromStdString(name));
    }

    // Handlers return at once while refresh is writing the controls; otherwise setting the switch
    // there would run refresh again from inside itself.
    connect(limit_, &QAbstractButton::toggled, this, [this](bool on) {
        if (refreshing_) {
            return;
        }
        draft_.enabled = on;
        refresh();
    });
    connect(favorites_, &QAbstractButton::toggled, this, [this](bool on) {
        if (refreshing_) {
            return;
        }
        draft_.favoritesOnly = on;
        refresh();
    });
    // Picking the collection already in the draft is ignored, so its category survives. A
    // different collection clears the category, because the category menu is rebuilt for the new
    // one.
    connect(collection_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (refreshing_ || index < 0) {
            return;
        }
        const std::string chosen = collection_->itemData(index).toString().toStdString();
        if (chosen == draft_.collection) {
            return;
        }
        draft_.collection = chosen;
        draft_.category.clear();  // another collection starts with all its categories
        refresh();
    });
    // The clear and refill in fillCategories fire index changes too, including -1 for the emptied
    // box; the guard and the index check keep those from touching the draft.
    connect(category_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (refreshing_ || index < 0) {
            return;
        }
        draft_.category = category_->itemData(index).toString().toStdString();
        refresh();
    });
    connect(cancel_, &QAbstractButton::clicked, this, &QWidget::close);
    // The only place the draft reaches the library.
    connect(apply_, &QAbstractButton::clicked, this, [this] {
        library_.setPool(draft_);
        close();
    });
    // A pool or favorites change made elsewhere while the popover is open redraws the controls and
    // the count, but leaves the draft as it is.
    connect(&library_, &ProjectMPresets::poolChanged, this, &VisualizerPoolSettings::refresh);
    connect(&library_, &ProjectMPresets::favoriteIDsChanged, this,
            &VisualizerPoolSettings::refresh);

    // The draft starts as the stored pool, its category kept even though the collection is
    // loaded too: opening the popover shows the stored pool unchanged.
    draft_ = library_.pool();
    // Runs last, after every item and connection is in place, so the controls start out showing
    // the draft.
    refresh();
}

// The anchor becomes the parent, so a popover still open is deleted along with its anchor.
VisualizerPoolSettings* VisualizerPoolSettings::open(ProjectMPresets& library, QWidget* anchor) {
    auto* popover = new VisualizerPoolSettings(library, anchor);
    popover->showBelow(anchor);
    return popover;
}

// Replaces the whole draft and redraws; nothing reaches the library until apply.
void VisualizerPoolSettings::setDraft(const VisualizerPool& draft) {
    draft_ = draft;
    refresh();
}

// Rebuilt on every refresh from the draft's collection, so the menu offers only that collection's
// categories, led by the all-categories item.
void VisualizerPoolSettings::fillCategories() {
    category_->clear();
    category_->addItem(qs(vs::kAllCategories), QString());
    for (const std::string& name : library_.catalogue().categoriesIn(draft_.collection)) {
        category_->addItem(QString::fromStdString(name), QString::fromStdString(name));
    }
}

void VisualizerPoolSettings::refresh() {
    refreshing_ = true;
    limit_->setChecked(draft_.enabled);
    favorites_->setChecked(draft_.favoritesOnly);
    // findData gives -1 for data not among the items, and qMax turns that into 0, the first item.
    // For example, a stored collection missing from the catalogue shows the first entry while
    // draft_ keeps the old name.
    collection_->setCurrentIndex(
        qMax(0, collection_->findData(QString::fromStdString(draft_.collection))));
    fillCategories();
    category_->setCurrentIndex(
        qMax(0, category_->findData(QString::fromStdString(draft_.category))));
    // The guard is lifted before the rest, which changes no control that fires a handler.
    refreshing_ = false;

    group_->setEnabled(draft_.enabled);
    static_cast<QGraphicsOpacityEffect*>(group_->graphicsEffect())
        ->setOpacity(draft_.enabled ? 1.0 : 0.5);

    // Counts the draft, not the stored pool, so the effect shows before applying. A count of zero
    // switches the icon, the colour and the warning.
    const auto count = qlonglong(library_.scenesIn(draft_).size());
    const bool any = count > 0;
    matchText_->setText(QLocale().toString(count) + qs(vs::kMatchingSuffix));
    const QColor tone = any ? StudioTheme::peach() : QColor(255, 159, 10);
    QPalette p = matchText_->palette();
    p.setColor(QPalette::WindowText, any ? StudioTheme::white(0.92f) : tone);
    matchText_->setPalette(p);
    matchIcon_->setPixmap(IconProvider::pixmap(any ? "checkmark.circle" : "exclamationmark.circle",
                                               tone, 16, devicePixelRatioF()));
    warning_->setVisible(!any);
    // With the limit off, applying stores the draft with its limit off.
    apply_->setText(draft_.enabled ? qs(vs::kUseThisPool) : qs(vs::kShowAllVisualizers));
    // The warning's visibility and the button text change the height needed, so the popover
    // resizes to fit.
    adjustSize();
}

}  // namespace tess

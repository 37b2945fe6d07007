/*
 * Shows a section's favorite visualizers as clickable rows in a scrolling list, or a message when
 * there are none. The picker asks the library for the favorites, makes one FavoriteRow per scene,
 * and hands a clicked row's scene to the Choose callback; the picker itself never changes the
 * section. When the library's favorites or pool change, rebuild() replaces the whole list with a
 * new one, so rows() always returns the rows of the latest rebuild.
 */
#include "studio/views/StudioFavoritesPicker.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

#include "controls/StudioTheme.h"
#include "library/ProjectMPresets.h"
#include "platform/views/IconProvider.h"
#include "studio/views/StudioViewStrings.h"

namespace tess {

namespace vs = studio_view_strings;
using vs::qs;

namespace {

// With a 47-pixel pitch and 44-pixel rows, the layout leaves 3 pixels between rows.
constexpr int kRowSpacing = StudioFavoritesPicker::kRowPitch - FavoriteRow::kHeight;
// The 16-pixel icon is centred in a 22-pixel column, so names line up whether or not a row has an
// icon.
constexpr int kIconWidth = 22;

QColor orange(float opacity) {
    return QColor::fromRgbF(1.0f, 0.584f, 0.0f, opacity);
}

}  // namespace

FavoriteRow::FavoriteRow(int scene, const QString& name, std::string icon, bool current,
                         QWidget* parent)
    : QAbstractButton(parent), scene_(scene), icon_(std::move(icon)), current_(current) {
    setObjectName(QStringLiteral("favoriteRow"));
    setText(name);
    setAccessibleName(qs(vs::kUseFavorite).arg(name));
    setMinimumHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    // Tab focus only: the keyboard can reach a row, but a mouse click does not move focus to it.
    setFocusPolicy(Qt::TabFocus);
}

QSize FavoriteRow::sizeHint() const {
    // The picker's width less its 12-pixel margin on each side.
    return {StudioFavoritesPicker::kWidth - 24, kHeight};
}

void FavoriteRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pressed row dims to 70 percent for the whole paint.
    if (isDown()) {
        painter.setOpacity(0.7);
    }
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 7, 7);
    // The current visualizer's row is tinted orange; the others get a faint white.
    painter.fillPath(shape, current_ ? orange(0.12f) : StudioTheme::white(0.04f));
    if (hasFocus()) {
        painter.setPen(QPen(orange(0.85f), 1.0));
        painter.drawPath(shape);
    }

    constexpr int kInset = 10;
    constexpr int kSpacing = 10;
    int x = kInset;
    const QPixmap icon = IconProvider::pixmap(icon_, orange(0.85f), 16, devicePixelRatioF());
    // A null pixmap, such as for an empty icon name, leaves the slot blank; the name keeps its
    // place.
    if (!icon.isNull()) {
        painter.drawPixmap(QPointF(x + (kIconWidth - 16) / 2.0, (height() - 16) / 2.0), icon);
    }
    x += kIconWidth + kSpacing;
    int right = width() - kInset;
    // The checkmark takes 14 pixels plus spacing from the right, which narrows the room for the
    // name.
    if (current_) {
        const QPixmap check =
            IconProvider::pixmap("checkmark", orange(1.0f), 14, devicePixelRatioF());
        right -= 14;
        painter.drawPixmap(QPointF(right, (height() - 14) / 2.0), check);
        right -= kSpacing;
    }
    const QFont font = StudioTheme::font(12, QFont::Medium);
    painter.setFont(font);
    painter.setPen(Qt::white);
    // Clamped at zero so a very narrow row never gives a negative width. The name is elided with
    // an ellipsis to fit.
    const QRectF nameRect(x, 0, std::max(0, right - x), height());
    painter.drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(font).elidedText(text(), Qt::ElideRight, nameRect.width()));
}

StudioFavoritesPicker::StudioFavoritesPicker(ProjectMPresets& library, int selected, Choose choose,
                                             QWidget* parent)
    : QWidget(parent), library_(library), selected_(selected), choose_(std::move(choose)) {
    setObjectName(QStringLiteral("favoritesPicker"));
    setFixedWidth(kWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);

    auto* title = new QHBoxLayout;
    title->setContentsMargins(8, 0, 8, 0);
    title->setSpacing(6);
    auto* heart = new QLabel;
    heart->setPixmap(
        IconProvider::pixmap("heart.fill", StudioTheme::peach(), 14, devicePixelRatioF()));
    title->addWidget(heart);
    auto* heading = new QLabel(qs(vs::kFavorites));
    heading->setFont(StudioTheme::font(13, QFont::DemiBold));
    QPalette headingPalette = heading->palette();
    headingPalette.setColor(QPalette::WindowText, StudioTheme::peach());
    heading->setPalette(headingPalette);
    title->addWidget(heading);
    title->addStretch(1);
    column->addLayout(title);

    empty_ = new QLabel(qs(vs::kNoFavorites));
    empty_->setObjectName(QStringLiteral("favoritesEmpty"));
    empty_->setWordWrap(true);
    empty_->setFont(StudioTheme::font(12));
    empty_->setContentsMargins(8, 8, 8, 8);
    QPalette emptyPalette = empty_->palette();
    emptyPalette.setColor(QPalette::WindowText, StudioTheme::secondaryText());
    empty_->setPalette(emptyPalette);
    column->addWidget(empty_);

    list_ = new QScrollArea;
    list_->setObjectName(QStringLiteral("favoritesList"));
    list_->setFrameShape(QFrame::NoFrame);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setWidgetResizable(true);
    list_->setStyleSheet(StudioTheme::scrollBarStyleSheet());
    list_->viewport()->setAutoFillBackground(false);
    column->addWidget(list_);

    // Both changes lead to a full rebuild, so the list stays current while the popover is open.
    connect(&library_, &ProjectMPresets::favoriteIDsChanged, this, &StudioFavoritesPicker::rebuild);
    connect(&library_, &ProjectMPresets::poolChanged, this, &StudioFavoritesPicker::rebuild);
    rebuild();
}

std::vector<int> StudioFavoritesPicker::favorites() const {
    return library_.filteredScenes({}, {}, {}, {}, true);
}

int StudioFavoritesPicker::listHeight(int count) {
    // Example: 3 favorites give 141 pixels and 7 give 329. 8 would give 376, which is capped at
    // 330, so the eighth and later rows scroll. A negative count gives 0.
    return std::min(kRowPitch * std::max(0, count), kMaximumListHeight);
}

std::vector<FavoriteRow*> StudioFavoritesPicker::rows() const {
    std::vector<FavoriteRow*> found;
    if (rowsHolder_ == nullptr) {
        return found;
    }
    // Only direct children that are FavoriteRows are returned; the layout object and the stretch
    // are skipped by the cast.
    for (QObject* child : rowsHolder_->children()) {
        if (auto* row = qobject_cast<FavoriteRow*>(child)) {
            found.push_back(row);
        }
    }
    return found;
}

void StudioFavoritesPicker::rebuild() {
    const std::vector<int> scenes = favorites();
    // Exactly one of the empty message and the list is visible.
    empty_->setVisible(scenes.empty());
    list_->setVisible(!scenes.empty());
    // The old rows may be inside the click that led here: they go once it has returned.
    if (QWidget* old = list_->takeWidget()) {
        // Hidden at once so the old rows never show next to the new ones before deleteLater runs.
        old->hide();
        old->deleteLater();
    }
    // A new holder each time; setWidget below hands it to the scroll area.
    rowsHolder_ = new QWidget;
    rowsHolder_->setAutoFillBackground(false);
    auto* rows = new QVBoxLayout(rowsHolder_);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(kRowSpacing);
    const auto& names = library_.catalogue().sceneNames();
    for (const int scene : scenes) {
        // A scene outside the catalogue's name list gets an empty name instead of an index past
        // the end.
        const QString name = scene >= 0 && scene < static_cast<int>(names.size())
                                 ? QString::fromStdString(names[static_cast<std::size_t>(scene)])
                                 : QString();
        auto* row =
            new FavoriteRow(scene, name, library_.catalogue().icon(scene), scene == selected_);
        // The scene is captured by value, so each row reports its own scene even after later
        // rebuilds.
        connect(row, &QAbstractButton::clicked, this, [this, scene] { choose_(scene); });
        rows->addWidget(row);
    }
    // The trailing stretch keeps a short list packed at the top.
    rows->addStretch(1);
    list_->setWidget(rowsHolder_);
    list_->setFixedHeight(listHeight(static_cast<int>(scenes.size())));
    // After the list's height is fixed, the picker resizes to fit, growing or shrinking the
    // popover's content.
    adjustSize();
}

}  // namespace tess

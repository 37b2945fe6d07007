/*
 * Builds the placeholder in one vertical layout: stretch, symbol, title, description, closing
 * stretch. The text stays centred at any height. Only the description label is kept, so it can be
 * read and changed later.
 */
#include "radio/views/EmptyStateView.h"

#include "controls/StudioTheme.h"
#include "library/views/SecondaryLabel.h"
#include "platform/views/IconProvider.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tess {

EmptyStateView::EmptyStateView(const QString& title, const std::string& symbol,
                               const QString& description, QWidget* parent)
    : QWidget(parent) {
    setAccessibleName(title);
    auto* column = new QVBoxLayout(this);
    column->setSpacing(8);
    // This stretch and the closing one split the spare height evenly above and below the content.
    column->addStretch(1);
    auto* image = new QLabel(this);
    image->setPixmap(
        IconProvider::pixmap(symbol, StudioTheme::secondaryText(), 40, devicePixelRatioF()));
    image->setAlignment(Qt::AlignCenter);
    column->addWidget(image);
    auto* heading = new QLabel(title, this);
    heading->setObjectName(QStringLiteral("emptyStateTitle"));
    heading->setFont(StudioTheme::font(17, QFont::Bold));
    heading->setAlignment(Qt::AlignCenter);
    column->addWidget(heading);
    detail_ = secondaryLabel(description, 13);
    detail_->setObjectName(QStringLiteral("emptyStateDetail"));
    detail_->setParent(this);
    detail_->setAlignment(Qt::AlignCenter);
    detail_->setWordWrap(true);
    column->addWidget(detail_);
    column->addStretch(1);
}

QString EmptyStateView::description() const {
    return detail_->text();
}

void EmptyStateView::setDescription(const QString& description) {
    detail_->setText(description);
}

void EmptyStateView::setAction(QWidget* action) {
    // This relies on the layout's last item being the closing stretch. Both inserts at count() - 1
    // land before it: first the spacing, then the action. A second call adds another action under
    // the first.
    auto* column = static_cast<QVBoxLayout*>(layout());
    // Under the text, before the closing stretch.
    column->insertSpacing(column->count() - 1, 6);
    column->insertWidget(column->count() - 1, action, 0, Qt::AlignHCenter);
}

}  // namespace tess

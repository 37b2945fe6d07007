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
    QLabel* detail = secondaryLabel(description, 13);
    detail->setParent(this);
    detail->setAlignment(Qt::AlignCenter);
    detail->setWordWrap(true);
    column->addWidget(detail);
    column->addStretch(1);
}

}  // namespace tess

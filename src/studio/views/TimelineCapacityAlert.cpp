/*
 * Builds a fixed-width column holding a title, a message line and an OK button. refresh fills the
 * message from two counts: the store's sections and the library's eligible scenes. It runs once at
 * construction and again on every segmentsChanged and poolChanged signal, so the numbers follow
 * the models while the alert is open. OK only emits closeRequested; the owner does the closing.
 */
#include "studio/views/TimelineCapacityAlert.h"

#include "controls/StudioButton.h"
#include "controls/StudioTheme.h"
#include "library/ProjectMPresets.h"
#include "studio/StudioStore.h"
#include "studio/views/SheetBuilding.h"
#include "studio/views/StudioViewStrings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tess {
namespace {

namespace s = studio_view_strings;
constexpr int kWidth = 340;

}  // namespace

TimelineCapacityAlert::TimelineCapacityAlert(const StudioStore& studio, ProjectMPresets& library,
                                             QWidget* parent)
    : QWidget(parent), studio_(studio), library_(library) {
    setObjectName(QStringLiteral("timelineCapacityAlert"));
    setFixedWidth(kWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 20);
    column->setSpacing(12);
    auto* title = sheetLabel(s::qs(s::kCapacityTitle), 15, QFont::DemiBold, Qt::white);
    title->setAlignment(Qt::AlignHCenter);
    column->addWidget(title);
    // Starts empty; refresh sets its text before the constructor returns.
    message_ = sheetLabel({}, 12, QFont::Normal, StudioTheme::white(0.8f));
    message_->setObjectName(QStringLiteral("capacityMessage"));
    message_->setAlignment(Qt::AlignHCenter);
    column->addWidget(message_);
    ok_ = new StudioButton(s::qs(s::kOK));
    ok_->setObjectName(QStringLiteral("capacityOK"));
    connect(ok_, &QAbstractButton::clicked, this, &TimelineCapacityAlert::closeRequested);
    column->addSpacing(6);
    column->addWidget(ok_);
    // With this widget as the context object, both connections end when the alert is destroyed.
    connect(&studio_, &StudioStore::segmentsChanged, this, &TimelineCapacityAlert::refresh);
    connect(&library_, &ProjectMPresets::poolChanged, this, &TimelineCapacityAlert::refresh);
    refresh();
}

QString TimelineCapacityAlert::message() const {
    return message_->text();
}

void TimelineCapacityAlert::refresh() {
    // The first argument is the section count and the second the eligible scene count; for
    // example, 12 sections and 8 scenes give arguments "12" and "8". The cast to qlonglong selects
    // a QString::number overload for the size_t sizes.
    message_->setText(
        s::qs(s::kCapacityMessage)
            .arg(QString::number(static_cast<qlonglong>(studio_.segments().size())),
                 QString::number(static_cast<qlonglong>(library_.eligibleScenes().size()))));
}

}  // namespace tess

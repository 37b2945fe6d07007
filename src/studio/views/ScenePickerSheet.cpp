/*
 * Assembles the visualizer-picking sheet as a column: the library browser above a bottom row
 * holding a right-aligned Cancel button. The browser takes the library, the current choice, a
 * heading numbered for the section, and the appearance and choose callbacks. Cancel's click runs
 * the cancel callback given to the constructor.
 */
#include "studio/views/ScenePickerSheet.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "controls/StudioButton.h"
#include "studio/views/StudioViewStrings.h"

namespace tess {

namespace vs = studio_view_strings;
using vs::qs;
using Treatment = StudioButtonStyle::Treatment;

ScenePickerSheet::ScenePickerSheet(ProjectMPresets& library, int index, int selected,
                                   VisualizerBrowser::Appearance appearance,
                                   VisualizerBrowser::Choose choose, std::function<void()> cancel,
                                   QWidget* parent)
    : QWidget(parent), index_(index) {
    setObjectName(QStringLiteral("scenePickerSheet"));
    setFixedWidth(VisualizerBrowser::kWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    browser_ =
        new VisualizerBrowser(library, selected, qs(vs::kChooseVisualizerHeading).arg(index + 1),
                              std::move(appearance), std::move(choose));
    browser_->setObjectName(QStringLiteral("scenePickerBrowser"));
    column->addWidget(browser_);
    // Opened, the sheet is ready for a search.
    setFocusProxy(browser_);

    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(18, 18, 18, 18);
    bottom->addStretch(1);
    cancel_ = new StudioButton(qs(vs::kCancel), {Treatment::secondary, true, false});
    cancel_->setObjectName(QStringLiteral("scenePickerCancel"));
    // The callback is moved into the lambda, so the connection owns it for as long as the button
    // lives.
    connect(cancel_, &QAbstractButton::clicked, this, [cancel = std::move(cancel)] { cancel(); });
    bottom->addWidget(cancel_);
    column->addLayout(bottom);
}

}  // namespace tess

#include "LibraryPage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "controls/StudioTheme.h"
#include "library/ProjectMPresets.h"
#include "library/views/VisualizerBrowser.h"
#include "library/views/VisualizerRandomizerPicker.h"
#include "platform/SettingsStore.h"
#include "visuals/NativeEffects.h"

namespace tess {

LibraryPage::LibraryPage(QWidget* parent) : QWidget(parent) {
    store_ = SettingsStore::inMemory();
    ProjectMPresets::Options options;
    options.defaults = store_.get();
    library_ = std::make_unique<ProjectMPresets>(std::move(options));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(18);
    auto* chosen = new QLabel;
    chosen->setFont(StudioTheme::font(12));
    auto* browser = new VisualizerBrowser(
        *library_, NativeEffects::defaultScene, std::nullopt, {}, [this, chosen](int scene) {
            const auto& names = library_->sceneNames();
            if (scene >= 0 && scene < int(names.size())) {
                chosen->setText(QStringLiteral("Chosen: ") +
                                QString::fromStdString(names[size_t(scene)]));
            }
        });
    browser->setAutoFillBackground(true);
    QPalette p = browser->palette();
    p.setColor(QPalette::Window, StudioTheme::panel());
    browser->setPalette(p);
    layout->addWidget(browser, 0, Qt::AlignTop);

    auto* side = new QVBoxLayout;
    side->setSpacing(12);
    side->addWidget(new VisualizerRandomizerPicker(*library_));
    side->addWidget(new VisualizerRandomizerPicker(*library_, true, true));
    side->addWidget(chosen);
    side->addStretch(1);
    layout->addLayout(side, 1);
}

LibraryPage::~LibraryPage() = default;

}  // namespace tess

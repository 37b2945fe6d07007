/*
 * Builds the library's views (preset strip, browser and two randomizer pickers) over a
 * ProjectMPresets whose defaults come from an in-memory SettingsStore. The page owns both through
 * unique_ptr. Picking in the strip calls choose, which updates the label, stores the scene and
 * calls refreshStrip, and refreshStrip hands the strip a new callback that leads back to choose.
 * demonstrate and timeSearch are run only from the gallery's command line.
 */
#include "LibraryPage.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QLineEdit>

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <cstdio>

#include "controls/StudioTheme.h"
#include "library/ProjectMPresets.h"
#include "library/views/VisualizerBrowser.h"
#include "library/views/VisualizerPoolButton.h"
#include "library/views/VisualizerPresetStrip.h"
#include "library/views/VisualizerRandomizerPicker.h"
#include "platform/SettingsStore.h"
#include "visuals/NativeEffects.h"

namespace tess {

LibraryPage::LibraryPage(QWidget* parent) : QWidget(parent) {
    store_ = SettingsStore::inMemory();
    ProjectMPresets::Options options;
    // The library holds a plain pointer to the store. The header declares store_ before library_,
    // so the store is destroyed after the library.
    options.defaults = store_.get();
    library_ = std::make_unique<ProjectMPresets>(std::move(options));

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(14);
    // The strip as the main window hosts it: 90 high between two faint lines.
    auto* stripHost = new QFrame;
    // 92 leaves 90 for the strip plus the two 1-pixel lines, which the 1-pixel top and bottom
    // margins keep clear.
    stripHost->setFixedHeight(92);
    stripHost->setStyleSheet(
        QStringLiteral("QFrame#stripHost { border-top: 1px solid rgba(255,255,255,56);"
                       " border-bottom: 1px solid rgba(255,255,255,56); }"));
    // The object name is what the style sheet's `#stripHost` selector matches, so only this frame
    // gets the lines and not other frames inside it.
    stripHost->setObjectName(QStringLiteral("stripHost"));
    auto* stripLayout = new QVBoxLayout(stripHost);
    stripLayout->setContentsMargins(0, 1, 0, 1);
    strip_ = new VisualizerPresetStrip(*library_);
    stripLayout->addWidget(strip_);
    page->addWidget(stripHost);
    auto* layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(18);
    page->addLayout(layout, 1);
    auto* chosen = new QLabel;
    chosen->setFont(StudioTheme::font(12));
    auto* browser = browser_ = new VisualizerBrowser(
        *library_, NativeEffects::defaultScene, std::nullopt, {}, [this, chosen](int scene) {
            const auto& names = library_->catalogue().sceneNames();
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
    // Called once `chosen` exists, because the strip's callback captures it.
    refreshStrip(chosen);
    side->addStretch(1);
    layout->addLayout(side, 1);
}

LibraryPage::~LibraryPage() = default;

void LibraryPage::demonstrate(const QString& search, bool openPool) {
    const auto matches = library_->filteredScenes(search.toStdString());
    // Toggles the 1st, 3rd and 5th matches (indexes 0, 2, 4), at most three. Since they are
    // toggles, a second call with the same search undoes them.
    for (size_t i = 0; i < matches.size() && i < 6; i += 2) {
        library_->toggleFavorite(matches[i], std::nullopt);
    }
    browser_->setQuery(search);
    if (openPool) {
        browser_->poolButton()->click();
    }
}

void LibraryPage::timeSearch(const QString& text) {
    QElapsedTimer total;
    total.start();
    // For "abc" this sets "a", "ab" and "abc". processEvents after each key lets the time include
    // the work Qt had queued for that key.
    for (qsizetype i = 1; i <= text.size(); ++i) {
        QElapsedTimer key;
        key.start();
        browser_->searchField()->setText(text.left(i));
        QCoreApplication::processEvents();
        std::printf("\"%s\": %lld us, %zu matches\n", qPrintable(text.left(i)),
                    static_cast<long long>(key.nsecsElapsed() / 1000),
                    browser_->listedScenes().size());
    }
    browser_->searchField()->clear();
    QCoreApplication::processEvents();
    // The key count includes the clear, so "abc" reports 4 keys.
    std::printf("clear: total %lld ms for %lld keys\n", static_cast<long long>(total.elapsed()),
                static_cast<long long>(text.size() + 1));
}

void LibraryPage::choose(int scene, QLabel* chosen) {
    const auto& names = library_->catalogue().sceneNames();
    if (scene >= 0 && scene < int(names.size())) {
        chosen->setText(QStringLiteral("Chosen: ") + QString::fromStdString(names[size_t(scene)]));
    }
    selected_ = scene;
    // Changes with every choice, so each refreshStrip call passes the strip a new value.
    ++reveal_;
    refreshStrip(chosen);
}

void LibraryPage::refreshStrip(QLabel* chosen) {
    // The callback calls choose, which calls this again, so every choice hands the strip a fresh
    // callback.
    strip_->updateStrip(selected_, StudioTheme::peach(), StudioTheme::panel(), true, reveal_,
                        [this, chosen](int scene) { choose(scene, chosen); });
}

}  // namespace tess

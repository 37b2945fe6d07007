#pragma once

#include <QLabel>
#include <QWidget>

#include <memory>

namespace tess {

class ProjectMPresets;
class SettingsStore;
class VisualizerPresetStrip;

// The library's views over the real catalogue, with favorites and the pool kept in memory so
// the gallery never touches the user's settings.
class LibraryPage : public QWidget {
    Q_OBJECT
public:
    explicit LibraryPage(QWidget* parent = nullptr);
    ~LibraryPage() override;

    // For review screenshots: a search, a few favorites, the pool settings open.
    void demonstrate(const QString& search, bool openPool);
    // Types `text` into the browser's search one key at a time and prints what each key cost.
    void timeSearch(const QString& text);

private:
    void choose(int scene, QLabel* chosen);
    void refreshStrip(QLabel* chosen);

    VisualizerPresetStrip* strip_ = nullptr;
    class VisualizerBrowser* browser_ = nullptr;
    int selected_ = 101;
    int reveal_ = 1;
    std::unique_ptr<SettingsStore> store_;
    std::unique_ptr<ProjectMPresets> library_;
};

}  // namespace tess

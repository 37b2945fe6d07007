#pragma once

#include <QWidget>

#include <memory>

namespace tess {

class ProjectMPresets;
class SettingsStore;

// The library's views over the real catalogue, with favorites and the pool kept in memory so
// the gallery never touches the user's settings.
class LibraryPage : public QWidget {
    Q_OBJECT
public:
    explicit LibraryPage(QWidget* parent = nullptr);
    ~LibraryPage() override;

private:
    std::unique_ptr<SettingsStore> store_;
    std::unique_ptr<ProjectMPresets> library_;
};

}  // namespace tess

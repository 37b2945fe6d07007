#pragma once

#include "platform/views/FileViewer.h"
#include "platform/views/UrlOpener.h"

#include <QSize>
#include <QUrl>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <optional>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace tess {

class StudioButton;

// The "Legal & Credits" window: the licensing of the application and of the projectM engine, the
// provenance of the presets and their textures, how automatic updates work, and a button that
// opens the folder of licence, notice and provenance files. Every text can be selected and
// copied. The counts are read afresh each time the window is shown.
class LegalCreditsWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* kIdentifier = "legal-credits";
    static constexpr QSize kDefaultSize{560, 540};

    struct Sources {
        // The number of projectM presets in the visualizer library.
        std::function<long long()> presetCount;
        // The number of texture images shipped with the presets.
        std::function<long long()> textureCount;
        // The folder the button opens; nothing leaves the button without effect.
        std::function<std::optional<std::filesystem::path>()> legalDirectory;
        // Opens a web page and answers whether anything opened it; the desktop's handler by
        // default. The window says where the page is when nothing opened it.
        std::function<void(const QUrl&, UrlOpener::Answer)> open;
        // Opens a folder and answers whether anything opened it; by default as "Show in File
        // Manager" opens a folder.
        std::function<void(const QUrl& folder, DesktopFileViewer::Answer)> openFolder;
        QString curator;
        QUrl provenancePage;
        // This build checks a feed for updates; without one, updates come with the system's
        // packages and the window says so, as Settings does.
        bool checksForUpdates = false;
    };

    explicit LegalCreditsWindow(Sources sources, QWidget* parent = nullptr);

    // Re-reads the counts and rewrites the paragraphs that show them.
    void refresh();

    QLabel* presetParagraph() const { return presets_; }
    QLabel* textureParagraph() const { return textures_; }
    QLabel* provenanceLink() const { return link_; }
    StudioButton* openFolderButton() const { return openFolder_; }
    // Says where the folder (or the linked page) is when nothing opened it; hidden otherwise.
    QLabel* folderNote() const { return folderNote_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* addText(QVBoxLayout* column, const QString& text, const QFont& font);
    void openLegalFolder();
    void openPage(const QUrl& page);
    // Shows `text` in the note under the button, scrolled into view.
    void showNote(const QString& text);

    Sources sources_;
    QLabel* presets_ = nullptr;
    QLabel* textures_ = nullptr;
    QLabel* link_ = nullptr;
    StudioButton* openFolder_ = nullptr;
    QLabel* folderNote_ = nullptr;
    QScrollArea* scroll_ = nullptr;
};

}  // namespace tess

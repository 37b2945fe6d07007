#include "app/views/LegalCreditsWindow.h"

#include "controls/StudioButton.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLocale>
#include <QScrollArea>
#include <QTest>

#include <vector>

namespace tess {
namespace {

class LegalCreditsWindowTest : public ::testing::Test {
protected:
    LegalCreditsWindow::Sources sources() {
        LegalCreditsWindow::Sources s;
        s.presetCount = [this] { return presets_; };
        s.textureCount = [] { return 33LL; };
        s.legalDirectory = [this] { return folder_; };
        s.open = [this](const QUrl& url, UrlOpener::Answer answer) {
            opened_.push_back(url);
            answer(pageOpens_);
        };
        s.openFolder = [this](const QUrl& folder, DesktopFileViewer::Answer answer) {
            folders_.push_back(folder);
            answer(folderOpens_);
        };
        s.curator = QStringLiteral("the projectM Team");
        s.provenancePage = QUrl(QStringLiteral("https://example.org/presets"));
        return s;
    }

    long long presets_ = 1832;
    std::optional<std::filesystem::path> folder_ = std::filesystem::path("/opt/tess/share/Legal");
    std::vector<QUrl> opened_;
    std::vector<QUrl> folders_;
    bool folderOpens_ = true;
    bool pageOpens_ = true;
};

TEST_F(LegalCreditsWindowTest, ShowsTheCountsAndEveryTextCanBeSelected) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    LegalCreditsWindow window(sources());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Legal & Credits"));
    EXPECT_EQ(window.objectName(), QStringLiteral("legal-credits"));
    EXPECT_EQ(window.size(), LegalCreditsWindow::kDefaultSize);
    EXPECT_TRUE(window.presetParagraph()->text().startsWith(
        QStringLiteral("1,832 presets are available from the curated library.")));
    EXPECT_TRUE(window.textureParagraph()->text().startsWith(QStringLiteral("33 images")));

    const auto labels = window.findChildren<QLabel*>();
    ASSERT_GE(labels.size(), 13);
    for (QLabel* label : labels) {
        EXPECT_TRUE(label->textInteractionFlags() & Qt::TextSelectableByMouse)
            << label->text().toStdString();
    }
    auto* scroll = window.findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

// The updates paragraph tells what this build does: with no feed, what Settings says.
TEST_F(LegalCreditsWindowTest, TheUpdatesParagraphFollowsWhetherThisBuildChecksAFeed) {
    for (const bool checks : {false, true}) {
        LegalCreditsWindow::Sources s = sources();
        s.checksForUpdates = checks;
        LegalCreditsWindow window(std::move(s));
        auto* updates = window.findChild<QLabel*>(QStringLiteral("legalUpdatesParagraph"));
        ASSERT_NE(updates, nullptr);
        EXPECT_EQ(updates->text().contains(QStringLiteral("system's packages")), !checks);
        EXPECT_EQ(updates->text().contains(QStringLiteral("signed updates")), checks);
    }
}

TEST_F(LegalCreditsWindowTest, CountsAreReadAgainWhenTheWindowIsShown) {
    LegalCreditsWindow window(sources());
    presets_ = 1840;  // presets imported since the window was made
    window.show();
    EXPECT_TRUE(window.presetParagraph()->text().startsWith(QStringLiteral("1,840 presets")));
}

TEST_F(LegalCreditsWindowTest, TheLinkOpensThePageAndTheButtonTheFolder) {
    LegalCreditsWindow window(sources());
    EXPECT_TRUE(
        window.provenanceLink()->text().contains(QStringLiteral("https://example.org/presets")));
    Q_EMIT window.provenanceLink()->linkActivated(QStringLiteral("https://example.org/presets"));
    ASSERT_EQ(opened_.size(), 1u);
    EXPECT_EQ(opened_[0], QUrl(QStringLiteral("https://example.org/presets")));

    window.openFolderButton()->click();
    ASSERT_EQ(folders_.size(), 1u);
    EXPECT_EQ(folders_[0], QUrl::fromLocalFile(QStringLiteral("/opt/tess/share/Legal")));
    EXPECT_TRUE(window.folderNote()->isHidden());

    folder_.reset();  // no resource folder at all: the button does nothing
    window.openFolderButton()->click();
    EXPECT_EQ(folders_.size(), 1u);
}

// Without a file manager or a handler for folders nothing opens: the window says where the
// folder is, in a text that can be copied and scrolled into view, and a later try that opens it
// takes the note away. A linked page without a browser is named the same way.
TEST_F(LegalCreditsWindowTest, AFolderNothingOpensIsNamedInTheWindow) {
    folder_ = std::filesystem::path("/opt/tess/share/Legal notices");
    LegalCreditsWindow window(sources());
    folderOpens_ = false;
    window.openFolderButton()->click();
    QLabel* note = window.folderNote();
    EXPECT_FALSE(note->isHidden());
    EXPECT_TRUE(note->text().contains(QStringLiteral("/opt/tess/share/Legal notices")))
        << note->text().toStdString();
    EXPECT_TRUE(note->textInteractionFlags() & Qt::TextSelectableByMouse);
    // Shown at its default size, the window scrolls the note into view.
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 30'000));
    window.openFolderButton()->click();
    auto* scroll = window.findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    const auto noteInView = [note, scroll] {
        const QRect shown(note->mapTo(scroll->viewport(), QPoint(0, 0)), note->size());
        return scroll->viewport()->rect().contains(shown);
    };
    EXPECT_TRUE(QTest::qWaitFor(noteInView, 30'000)) << "the note lies below the window's view";

    // A linked page no browser opens is named there too.
    pageOpens_ = false;
    Q_EMIT window.provenanceLink()->linkActivated(QStringLiteral("https://example.org/presets"));
    EXPECT_FALSE(note->isHidden());
    EXPECT_EQ(note->text(),
              QStringLiteral("No browser opened. The page is at https://example.org/presets"));

    folderOpens_ = true;
    window.openFolderButton()->click();
    EXPECT_TRUE(note->isHidden());
}

}  // namespace
}  // namespace tess

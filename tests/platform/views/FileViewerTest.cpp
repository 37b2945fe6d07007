#include "platform/views/FileViewer.h"
#include "platform/views/UrlOpener.h"

#include <QUrl>

#include <vector>

#include <gtest/gtest.h>

namespace tess {
namespace {

// The file manager's service takes URIs; a name's spaces, "#" and "%" must arrive encoded, or
// the file manager looks for another file (or a fragment) and selects nothing.
TEST(FileViewer, ItemUriEncodesEveryCharacterThatIsNotPlainInAUri) {
    const struct {
        const char* path;
        const char* uri;
    } cases[] = {
        {"/home/ada/Videos/clip.mp4", "file:///home/ada/Videos/clip.mp4"},
        {"/home/ada/My Videos/Tessaluvine-Halo-Engine.mp4",
         "file:///home/ada/My%20Videos/Tessaluvine-Halo-Engine.mp4"},
        {"/tmp/take #2.mp4", "file:///tmp/take%20%232.mp4"},
        {"/tmp/100% loud.mp4", "file:///tmp/100%25%20loud.mp4"},
        {"/tmp/a?b.mp4", "file:///tmp/a%3Fb.mp4"},
        {"/tmp/Café Ünïcode.mp4", "file:///tmp/Caf%C3%A9%20%C3%9Cn%C3%AFcode.mp4"},
    };
    for (const auto& c : cases) {
        const QString uri = FileViewer::itemUri(std::filesystem::path(c.path));
        EXPECT_EQ(uri, QString::fromLatin1(c.uri)) << c.path;
        // And the URI names the same file again.
        EXPECT_EQ(QUrl(uri).toLocalFile(), QString::fromUtf8(c.path)) << c.path;
    }
}

// Without a file manager on the bus the folder opens instead; when nothing opens at all, the
// file is named to whoever tells the user.
TEST(FileViewer, FallsBackToTheFolderAndReportsTheFileWhenNothingOpens) {
    const struct {
        bool fileManagerAnswers;
        bool folderOpens;
        bool folderAsked;
        bool reported;
    } cases[] = {
        {true, true, false, false},
        {false, true, true, false},
        {false, false, true, true},
    };
    const std::filesystem::path file = "/home/ada/My Videos/take #2.mp4";
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fileManagerAnswers << c.folderOpens);
        std::vector<QString> items;
        std::vector<QUrl> folders;
        std::vector<std::filesystem::path> reported;
        DesktopFileViewer viewer(
            [&reported](const std::filesystem::path& f) { reported.push_back(f); },
            {.showItem =
                 [&](const QString& uri, DesktopFileViewer::Answer answer) {
                     items.push_back(uri);
                     answer(c.fileManagerAnswers);
                 },
             .openFolder =
                 [&](const QUrl& folder, DesktopFileViewer::Answer answer) {
                     folders.push_back(folder);
                     answer(c.folderOpens);
                 }});
        viewer.reveal(file);
        EXPECT_EQ(items, std::vector<QString>{FileViewer::itemUri(file)});
        EXPECT_EQ(folders.size(), c.folderAsked ? 1u : 0u);
        if (c.folderAsked) {
            EXPECT_EQ(folders[0].toLocalFile(), QStringLiteral("/home/ada/My Videos"));
        }
        EXPECT_EQ(reported, c.reported ? std::vector<std::filesystem::path>{file}
                                       : std::vector<std::filesystem::path>{});
    }
}

// A web page that nothing opens (no browser, no handler for its scheme) is named to whoever
// tells the user, and the caller hears the verdict either way.
TEST(UrlOpener, ReportsTheAddressWhenNothingOpensIt) {
    const QUrl page(QStringLiteral("https://example.org/tip?from=app#top"));
    for (const bool opens : {true, false}) {
        SCOPED_TRACE(opens);
        std::vector<QUrl> asked;
        std::vector<QUrl> reported;
        std::vector<bool> answers;
        DesktopUrlOpener opener([&reported](const QUrl& url) { reported.push_back(url); },
                                [&](const QUrl& url, UrlOpener::Answer answer) {
                                    asked.push_back(url);
                                    answer(opens);
                                });
        opener.open(page, [&answers](bool opened) { answers.push_back(opened); });
        EXPECT_EQ(asked, std::vector<QUrl>{page});
        EXPECT_EQ(reported, opens ? std::vector<QUrl>{} : std::vector<QUrl>{page});
        EXPECT_EQ(answers, std::vector<bool>{opens});
    }
    // An address that is no address is never handed on.
    std::vector<QUrl> asked;
    DesktopUrlOpener opener({},
                            [&asked](const QUrl& url, UrlOpener::Answer) { asked.push_back(url); });
    opener.open(QUrl());
    EXPECT_TRUE(asked.empty());
}

}  // namespace
}  // namespace tess

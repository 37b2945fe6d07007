/*
 * Parses the command line, builds the gallery window, shows the chosen page and opens a sheet
 * right away if asked. Everything else waits for single-shot timers once the event loop runs: the
 * popover after 100 ms, the library demonstration after 150 ms, search timing after 200 ms (which
 * then quits), and the screenshot after 700 ms. The screenshot comes last so what the earlier
 * timers opened is drawn.
 */
#include <QApplication>
#include <QCommandLineParser>
#include <QScreen>
#include <QTimer>

#include "GalleryWindow.h"
#include "LibraryPage.h"
#include "controls/StudioTheme.h"
#include "platform/views/SheetHost.h"

// The control gallery. Options: --page NAME, --sheet, --stacked-sheet, --popover,
// --screenshot FILE (saves the window and quits), --size WxH.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The theme is applied before any widget is created, so every widget is built with it.
    tess::StudioTheme::apply(app);

    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption page({"p", "page"}, "Page to show.", "name", "controls");
    const QCommandLineOption sheet("sheet", "Open the demonstration sheet.");
    const QCommandLineOption stacked("stacked-sheet", "Open a sheet over a sheet.");
    const QCommandLineOption popover("popover", "Open the demonstration popover.");
    const QCommandLineOption shot("screenshot", "Save a screenshot and quit.", "file");
    const QCommandLineOption size("size", "Window size.", "WxH", "1280x860");
    const QCommandLineOption search("search", "Library page: search, with a few favorites.",
                                    "text");
    const QCommandLineOption pool("pool-settings", "Library page: open the pool settings.");
    const QCommandLineOption timing("time-search", "Library page: time typing TEXT and quit.",
                                    "text");
    parser.addOptions({page, sheet, stacked, popover, shot, size, search, pool, timing});
    parser.process(app);

    tess::GalleryWindow window;
    // "1280x860" gives 1280 by 860. Any text that does not split into exactly two parts keeps the
    // default window size.
    const QStringList wh = parser.value(size).split(u'x');
    if (wh.size() == 2) {
        window.resize(wh[0].toInt(), wh[1].toInt());
    }
    // An unknown page name exits with 2 before the window is shown.
    if (!window.showPage(parser.value(page))) {
        qWarning("No page named %s", qPrintable(parser.value(page)));
        return 2;
    }
    window.show();
    if (parser.isSet(sheet) || parser.isSet(stacked)) {
        window.openSheet(parser.isSet(stacked));
    }
    if (parser.isSet(search) || parser.isSet(pool)) {
        // If there is no library page, the search options are skipped without an error, while
        // --time-search exits with 2 below.
        if (auto* library = qobject_cast<tess::LibraryPage*>(window.page("library"))) {
            const QString text = parser.value(search);
            const bool openPool = parser.isSet(pool);
            // The library is the timer's context, so the call is dropped if the page is gone by
            // then.
            QTimer::singleShot(150, library,
                               [library, text, openPool] { library->demonstrate(text, openPool); });
        }
    }
    if (parser.isSet(timing)) {
        auto* library = qobject_cast<tess::LibraryPage*>(window.page("library"));
        if (library == nullptr) {
            return 2;
        }
        const QString text = parser.value(timing);
        // timeSearch runs to the end inside this callback, and quit then makes exec return 0.
        QTimer::singleShot(200, &app, [library, text, &app] {
            library->timeSearch(text);
            app.quit();
        });
    }
    if (parser.isSet(popover)) {
        QTimer::singleShot(100, &window, [&window] { window.openPopover(); });
    }
    if (parser.isSet(shot)) {
        const QString file = parser.value(shot);
        QTimer::singleShot(700, &app, [&window, file, &app] {
            // The whole screen area of the window, popups included.
            QScreen* screen = window.screen();
            const QRect frame = window.frameGeometry();
            // Grabs from the whole screen (window id 0) at the frame's position, 40 pixels wider
            // and taller, so popups that reach past the frame are caught. A failed save exits with
            // 1.
            const QPixmap pixmap = screen->grabWindow(0, frame.x(), frame.y(), frame.width() + 40,
                                                      frame.height() + 40);
            app.exit(pixmap.save(file) ? 0 : 1);
        });
    }
    return app.exec();
}

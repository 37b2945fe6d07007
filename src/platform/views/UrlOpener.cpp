#include "platform/views/UrlOpener.h"

#include "platform/views/FileViewer.h"

namespace tess {

UrlOpener& UrlOpener::desktop() {
    static DesktopUrlOpener opener({});
    return opener;
}

DesktopUrlOpener::Way DesktopUrlOpener::systemWay() {
    // The same handler lookup that opens folders opens any address, and hears its verdict.
    return DesktopFileViewer::systemWays().openFolder;
}

DesktopUrlOpener::DesktopUrlOpener(std::function<void(const QUrl&)> nothingOpened, Way way)
    : nothingOpened_(std::move(nothingOpened)), way_(std::move(way)) {}

void DesktopUrlOpener::open(const QUrl& url, Answer answer) {
    if (url.isEmpty() || !url.isValid()) {
        if (answer) {
            answer(false);
        }
        return;
    }
    // The answer may come after the caller has moved on; it carries what it needs.
    way_(url, [url, nothingOpened = nothingOpened_, answer = std::move(answer)](bool opened) {
        if (!opened && nothingOpened) {
            nothingOpened(url);
        }
        if (answer) {
            answer(opened);
        }
    });
}

}  // namespace tess

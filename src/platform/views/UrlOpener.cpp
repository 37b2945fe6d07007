#include "platform/views/UrlOpener.h"

#include <QDesktopServices>
#include <QUrl>

namespace tess {
namespace {

class DesktopUrlOpener final : public UrlOpener {
public:
    void open(const QUrl& url) override {
        if (url.isEmpty() || !url.isValid()) {
            return;
        }
        QDesktopServices::openUrl(url);
    }
};

}  // namespace

UrlOpener& UrlOpener::desktop() {
    static DesktopUrlOpener opener;
    return opener;
}

}  // namespace tess

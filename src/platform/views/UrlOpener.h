#pragma once

class QUrl;

namespace tess {

// Opens web and mail addresses with the desktop's handler for their scheme (the browser, the
// mail program). Views take a UrlOpener& so that tests can record what would be opened.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;

    // Opens `url`; an empty or invalid address opens nothing. Returns at once.
    virtual void open(const QUrl& url) = 0;

    // The desktop's handlers; one for the run.
    static UrlOpener& desktop();
};

}  // namespace tess

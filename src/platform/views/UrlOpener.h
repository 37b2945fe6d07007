#pragma once

#include <QUrl>

#include <functional>

namespace tess {

// Opens web and mail addresses with the desktop's handler for their scheme (the browser, the
// mail program). Views take a UrlOpener& so that tests can record what would be opened.
class UrlOpener {
public:
    // Answers once, later or at once, whether anything opened the address.
    using Answer = std::function<void(bool opened)>;

    virtual ~UrlOpener() = default;

    // Opens `url`; an empty or invalid address opens nothing. Returns at once.
    virtual void open(const QUrl& url, Answer answer) = 0;
    void open(const QUrl& url) { open(url, {}); }

    // The desktop's handlers, telling no one when nothing opens; one for the run.
    static UrlOpener& desktop();
};

// The desktop's way of opening an address (xdg-open, as a folder is opened for "Show in File
// Manager"); when nothing opens it, `nothingOpened` hears of it with the address, so the user can
// be told where the page is.
class DesktopUrlOpener final : public UrlOpener {
public:
    using Way = std::function<void(const QUrl& url, Answer answer)>;
    // xdg-open itself, which fails when no handler for the scheme is set up.
    static Way systemWay();

    explicit DesktopUrlOpener(std::function<void(const QUrl&)> nothingOpened,
                              Way way = systemWay());

    using UrlOpener::open;
    void open(const QUrl& url, Answer answer) override;

private:
    std::function<void(const QUrl&)> nothingOpened_;
    Way way_;
};

}  // namespace tess

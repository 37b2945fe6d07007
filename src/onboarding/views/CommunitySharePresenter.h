#pragma once

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <QMenu>
#include <QPoint>

#include <optional>

class QWidget;

namespace tess {

class UrlOpener;

// Shares a web address the way the desktop can: a menu under an anchor widget offering "Copy
// Link" (to the clipboard), "Email…" (a new mail with the address in its body) and "Open in
// Browser". One menu is up at a time: a new one replaces the earlier. The application keeps one
// presenter for the run; it holds the menu from showing it until the user chooses or dismisses.
class CommunitySharePresenter : public QObject {
    Q_OBJECT

public:
    explicit CommunitySharePresenter(UrlOpener& opener, QObject* parent = nullptr);
    ~CommunitySharePresenter() override;

    // Shows the menu for `item` under `anchor` once the current event is over, so the caller may
    // close what it is in first. Nothing shows when the anchor is gone by then. `at` (global)
    // places the menu elsewhere than under the anchor: where a button that goes away was.
    void show(QWidget* anchor, const QUrl& item, std::optional<QPoint> at = std::nullopt);

    // The menu that is up; null once it was chosen from or dismissed.
    QMenu* menu() const { return menu_.data(); }

    // A mail to no one yet, with `item` as its body.
    static QUrl emailFor(const QUrl& item);

Q_SIGNALS:
    void menuShown(QMenu* menu);

private:
    void showNow(QWidget* anchor, const QUrl& item, std::optional<QPoint> at);
    void forget();

    UrlOpener& opener_;
    QPointer<QMenu> menu_;
};

}  // namespace tess

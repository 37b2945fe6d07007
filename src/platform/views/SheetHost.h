#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

class QMouseEvent;

#include <functional>
#include <type_traits>
#include <vector>

namespace tess {

class SheetOverlay;

// Shows sheets (modal panels of one window) as overlays inside that window: the window's content
// is dimmed and blocked while a sheet is up, and sheets stack, the newest on top. A window-modal
// dialog would not do: the window behind it would swallow the click that is meant to close it.
//
// Rules, for the topmost sheet only:
// - A left click on the sheet's parent (the window for the first sheet, the sheet below it for a
//   sheet over a sheet) runs the sheet's outside-click action when one is set, and is swallowed
//   either way: the control under the pointer is not pressed.
// - Any other click outside the sheet (for a sheet over a sheet: the window around the sheet
//   below) closes nothing; the blocked window ignores it.
//   A sheet the user did not ask for (see passOutsideClicks) lets that click through once its
//   outside-click action has closed it: the control under the pointer is pressed as usual.
// - Escape runs the outside-click action when one is set, else closes the sheet.
// - Clicks inside the sheet reach its controls. Right clicks never close a sheet.
// - A click on the sheet or its backdrop that closes it keeps the rest of its click sequence (the
//   second press of a double click): none of it reaches the window (ClickSequenceGuard).
//
// One host per top-level window, created on first use and owned by that window.
class SheetHost : public QObject {
    Q_OBJECT
public:
    // The host of `widget`'s top-level window.
    static SheetHost* of(QWidget* widget);

    QWidget* window() const { return window_; }

    // Shows `sheet` over the window (or over the current top sheet) and takes ownership of it.
    // The sheet keeps its width and the height its content needs at that width, bounded by the
    // window, and follows its content when that changes. Focus moves into the sheet: to its
    // focus proxy when it has one.
    void present(QWidget* sheet);

    // Shows `sheet` for `owner`, which keeps it in `slot` (a member of `owner`): present(sheet),
    // with `outsideClick` as its outside-click action when one is given (without one, Escape
    // closes the sheet and an outside click does nothing). When the sheet leaves the stack by any
    // means (dismissed, closed, deleted) while `slot` still holds it, `slot` is cleared at once,
    // so the next request can show a new sheet, and then `dismissed` runs. An owner that has
    // forgotten the sheet (see forgetAndDismiss) hears nothing of its going, and nothing runs
    // once `owner` is destroyed.
    template <class Sheet>
    void present(QObject* owner, QPointer<Sheet>& slot, std::type_identity_t<Sheet>* sheet,
                 std::function<void()> outsideClick, std::function<void()> dismissed = {}) {
        slot = sheet;
        presentOwned(owner, sheet, std::move(outsideClick),
                     [&slot, sheet, dismissed = std::move(dismissed)] {
                         if (slot != sheet) {
                             return;
                         }
                         slot = nullptr;
                         if (dismissed) {
                             dismissed();
                         }
                     });
    }

    // Forgets the sheet `slot` holds, then dismisses it: its owner's dismissed action does not
    // run, and a sheet shown next in the same slot is not taken for the one going.
    template <class Sheet>
    void forgetAndDismiss(QPointer<Sheet>& slot) {
        QWidget* sheet = slot;
        slot = nullptr;
        dismiss(sheet);
    }

    // Sets (or replaces, so the latest closure always runs) the action that an outside click and
    // Escape run for `sheet`. An empty action still makes outside clicks swallowed and nothing
    // more.
    void dismissOnOutsideClick(QWidget* sheet, std::function<void()> dismiss);

    // For a sheet that comes up by itself (a prompt), which must not take the click the user
    // meant for the window: a left click on the window outside it runs its outside-click action
    // when released and, once that has closed the sheet, clicks the control under the pointer.
    void passOutsideClicks(QWidget* sheet);

    // Closes `sheet` and every sheet over it; each closed sheet is deleted later. A sheet that
    // closes itself (close(), hide()) or is deleted leaves the stack the same way.
    void dismiss(QWidget* sheet);
    void dismissAll();

    bool hasSheet() const { return !layers_.empty(); }
    int sheetCount() const { return int(layers_.size()); }
    QWidget* topSheet() const;
    // The sheet at `index` (0 = the first, nearest the window).
    QWidget* sheetAt(int index) const;

Q_SIGNALS:
    void sheetPresented(QWidget* sheet);
    void sheetDismissed(QWidget* sheet);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit SheetHost(QWidget* window);

    struct Layer {
        QPointer<SheetOverlay> overlay;
        QPointer<QWidget> sheet;
        std::function<void()> outsideAction;
        bool hasOutsideAction = false;
        bool passesClicks = false;
        // Runs when the sheet leaves the stack, while its owner lives.
        QPointer<QObject> owner;
        std::function<void()> gone;
        // What had the keyboard when the sheet came; it gets it back when the sheet goes.
        QPointer<QWidget> focusBefore;
    };

    friend class SheetOverlay;
    // Whether the click goes on to the window, the sheet having closed.
    bool backdropPressed(SheetOverlay* overlay, QPoint windowPos);
    // Whether a click on `overlay` may go on to the window (see passOutsideClicks).
    bool passesClicks(const SheetOverlay* overlay) const;
    // Clicks the window's control at `windowPos` as the click ending in `release` would have.
    void clickWindowAt(const QMouseEvent& release, QPoint windowPos);
    void escapePressed(SheetOverlay* overlay);
    int indexOf(const QWidget* sheet) const;
    int indexOfOverlay(const SheetOverlay* overlay) const;
    void truncate(int index);
    void layoutOverlays();
    QRect contentRect() const;
    void keepFocusInTopSheet(QWidget* now);
    void presentOwned(QObject* owner, QWidget* sheet, std::function<void()> outsideClick,
                      std::function<void()> gone);

    QPointer<QWidget> window_;
    std::vector<Layer> layers_;
};

}  // namespace tess

#pragma once

#include <QObject>
#include <QPointer>

#include <deque>
#include <filesystem>
#include <functional>
#include <vector>

class QWindow;

namespace tess {

class MainShell;

// Projects that later starts hand to the running window. Opening one replaces the document, so it
// waits while something holds the window that the user works in on that document: a modal dialog
// (a file panel, the panel that locates a soundtrack, any message), a sheet that edits the
// document, or an export. Once the window is free again the first waiting one opens, the next
// only when the window is free after that, so many hand-offs never stack many dialogs and none
// lands under one. While any wait, the status line says which (or how many).
class HandOffQueue : public QObject {
    Q_OBJECT

public:
    struct Parts {
        MainShell& shell;
        // Opens one handed-off project in the window.
        std::function<void(const std::filesystem::path&)> open;
        // Whether the window shows a sheet that holds it beyond those the shell knows of (a
        // Studio section's own sheets); none when only the shell's count.
        std::function<bool()> sheetUp = {};
    };

    explicit HandOffQueue(Parts parts, QObject* parent = nullptr);

    // A later start's files: the first one named joins the queue (one project is open at a time);
    // none only brings the window forward, which the caller does.
    void offer(const std::vector<std::filesystem::path>& files);

    // Something that may have held the window has ended (a sheet went): the next waiting project
    // opens when nothing else holds it.
    void windowMayBeFree();

    // How many projects wait.
    int waiting() const { return static_cast<int>(waiting_.size()); }
    // Whether something holds the window now, so a project would wait.
    bool windowHeld() const;

private:
    void schedule();
    void openNext();
    void watch(QWindow* dialog);
    void sayWaiting();

    MainShell& shell_;
    std::function<void(const std::filesystem::path&)> open_;
    std::function<bool()> sheetUp_;
    std::deque<std::filesystem::path> waiting_;
    bool scheduled_ = false;
    bool opening_ = false;
    // The modal dialog whose closing is awaited.
    QPointer<QWindow> watched_;
};

}  // namespace tess

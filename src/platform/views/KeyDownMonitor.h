#pragma once

#include <QObject>

#include <functional>
#include <optional>

#include "platform/views/ApplicationEventMonitor.h"

class QKeyEvent;

namespace tess {

// One key-down event as a monitor sees it.
struct KeyPress {
    int key = 0;  // Qt::Key
    bool shift = false;
    bool control = false;
    bool alt = false;
    bool meta = false;
    bool autoRepeat = false;

    bool anyModifier() const { return shift || control || alt || meta; }
};

enum class KeyVerdict { Pass, Consume };

// Sees every key-down event of the application (any window) before the focused widget and before
// keyboard shortcuts, and lets its handler pass the event on or consume it. The monitor is
// installed while the object lives (or until stop()). Each key press reaches the handler once,
// however many widgets Qt offers it to.
class KeyDownMonitor : public ApplicationEventMonitor {
    Q_OBJECT
public:
    using Handler = std::function<KeyVerdict(const KeyPress&)>;

    explicit KeyDownMonitor(Handler handler, QObject* parent = nullptr);

    using ApplicationEventMonitor::isActive;
    using ApplicationEventMonitor::stop;

    static KeyPress describe(const QKeyEvent& event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The press being delivered: Qt offers one press as a shortcut override and then to the
    // window and along the widget chain; the handler decides once and the verdict is reused
    // until the key is released.
    struct Current {
        int key = 0;
        quint64 timestamp = 0;
        bool autoRepeat = false;
        KeyVerdict verdict = KeyVerdict::Pass;
    };
    KeyVerdict decide(const QKeyEvent& event);

    Handler handler_;
    std::optional<Current> current_;
};

}  // namespace tess

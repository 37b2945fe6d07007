#pragma once

#include <QLocale>
#include <QString>

#include <cstdint>
#include <optional>

namespace tess {

// The line under the export's counts that tells how long the export still takes.
struct ExportTimeLine {
    enum class Kind {
        none,        // every frame is rendered (or none is known yet): no line
        estimating,  // frames remain but the rate is not measured yet
        estimate,    // "About … remaining · … frames/s"
    };
    Kind kind = Kind::none;
    QString text;

    bool operator==(const ExportTimeLine&) const = default;
};

// The numbers of the export overlay as text, in one locale: frame counts with its digit grouping,
// the render rate with its decimal separator, the whole percentage and the time left.
class ExportOverlayText {
public:
    // The user's locale unless given. A locale that omits digit grouping (the C locale) still
    // groups the frame counts, which run into the hundred thousands.
    explicit ExportOverlayText(QLocale locale = QLocale());

    // "<rendered> / <total> frames"; none while the total is not known (below 1).
    std::optional<QString> counts(std::int64_t rendered, std::int64_t total) const;
    // The whole part of progress × 100, truncated, and "%": 0.999 gives "99%".
    static QString percent(double progress);
    // The time left for an estimate in seconds, rounded up to whole seconds: "1s" below one
    // second, "42s", "4m 5s", and from an hour on "1h 5m" without seconds.
    static QString duration(double seconds);
    // The rate with exactly one decimal in the locale: "23.4" or "23,4".
    QString rate(double framesPerSecond) const;
    // The time line for the export's state.
    ExportTimeLine timeLine(std::int64_t rendered, std::int64_t total,
                            std::optional<double> secondsRemaining, double framesPerSecond) const;

private:
    QLocale locale_;
};

}  // namespace tess

/*
 * Formats the overlay's numbers in the locale the object keeps. The constructor turns digit
 * grouping on for counts(), and rate() turns it off on a copy. percent() and duration() use no
 * locale. timeLine() joins duration() and rate() into the estimate line, or falls back to the
 * estimating text or none.
 */
#include "export/ExportOverlayText.h"

#include "export/ExportStrings.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tess {
namespace {

QString text(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// Far beyond any export (24 hours at 120 fps take well under this), and safe to convert.
constexpr double kLongestShownSeconds = 1e12;

}  // namespace

ExportOverlayText::ExportOverlayText(QLocale locale) : locale_(std::move(locale)) {
    // Clearing OmitGroupSeparator forces grouping: 123456 shows as "123,456" even in the C locale.
    locale_.setNumberOptions(locale_.numberOptions() & ~QLocale::OmitGroupSeparator);
}

std::optional<QString> ExportOverlayText::counts(std::int64_t rendered, std::int64_t total) const {
    if (total < 1) {
        return std::nullopt;
    }
    return text(export_strings::kFrameCounts)
        .arg(locale_.toString(static_cast<qlonglong>(rendered)),
             locale_.toString(static_cast<qlonglong>(total)));
}

QString ExportOverlayText::percent(double progress) {
    const double scaled = progress * 100.0;
    // Progress stays within 0…1; anything else shows as its nearest end.
    const long long whole = std::isfinite(scaled)
                                ? static_cast<long long>(std::trunc(std::clamp(scaled, 0.0, 100.0)))
                                : 0;
    return QString::number(whole) + QLatin1Char('%');
}

QString ExportOverlayText::duration(double seconds) {
    // NaN passes std::min unchanged, and the isfinite check turns it, or -infinity, into 0 and so
    // "1s". Example: 3725.2 rounds up to 3726, which gives "1h 2m".
    const double rounded = std::ceil(std::min(seconds, kLongestShownSeconds));
    const auto n = static_cast<long long>(std::isfinite(rounded) ? rounded : 0.0);
    if (n < 1) {
        return QStringLiteral("1s");
    }
    if (n < 60) {
        return QStringLiteral("%1s").arg(n);
    }
    if (n < 3600) {
        return QStringLiteral("%1m %2s").arg(n / 60).arg(n % 60);
    }
    return QStringLiteral("%1h %2m").arg(n / 3600).arg((n % 3600) / 60);
}

QString ExportOverlayText::rate(double framesPerSecond) const {
    QLocale plain = locale_;
    plain.setNumberOptions(plain.numberOptions() | QLocale::OmitGroupSeparator);
    // The grouping is turned off on a copy, so the one forced in the constructor stays for
    // counts(); a non-finite rate shows as 0.0.
    return plain.toString(std::isfinite(framesPerSecond) ? framesPerSecond : 0.0, 'f', 1);
}

ExportTimeLine ExportOverlayText::timeLine(std::int64_t rendered, std::int64_t total,
                                           std::optional<double> secondsRemaining,
                                           double framesPerSecond) const {
    // The controller gives an estimate only as a finite number; one that is not counts as none.
    if (secondsRemaining && std::isfinite(*secondsRemaining)) {
        return {ExportTimeLine::Kind::estimate,
                text(export_strings::kTimeRemaining)
                    .arg(duration(*secondsRemaining), rate(framesPerSecond))};
    }
    // Without a usable estimate, the estimating text shows only while frames remain; when rendered
    // reaches total, the result is Kind::none with an empty text.
    if (rendered < total) {
        return {ExportTimeLine::Kind::estimating, text(export_strings::kEstimatingTimeRemaining)};
    }
    return {};
}

}  // namespace tess

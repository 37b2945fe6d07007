#include "studio/views/SectionTime.h"

#include <cmath>
#include <cstdint>

namespace tess {

QString sectionTimeText(double seconds) {
    // 2^63 itself is out of range; everything below it converts exactly.
    constexpr double kLimit = 9223372036854775807.0;
    std::int64_t whole = 0;
    if (std::isfinite(seconds) && seconds > 0) {
        whole = seconds >= kLimit ? INT64_MAX : static_cast<std::int64_t>(seconds);
    }
    return QStringLiteral("%1:%2")
        .arg(static_cast<qlonglong>(whole / 60))
        .arg(static_cast<qlonglong>(whole % 60), 2, 10, QLatin1Char('0'));
}

}  // namespace tess

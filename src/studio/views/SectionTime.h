#pragma once

#include <QString>

namespace tess {

// Seconds as minutes and seconds, "m:ss": the seconds truncated towards zero, minutes not wrapped
// into hours (3725 s is "62:05"). Section bounds are finite and never negative; anything else
// shows as "0:00", and times past what 64 bits count stop there.
QString sectionTimeText(double seconds);

}  // namespace tess

/*
 * Holds each packet back by one, so the final packet in decoding order is known when finish runs.
 * pass clips durations so no frame shows past the end, and records the first decoding time. finish
 * then stretches the held packet so the decoding timeline reaches the end, and writes it.
 */
#include "export/TrackEnding.h"

#include "export/ExportStrings.h"

#include <algorithm>

namespace tess {

TrackEnding::TrackEnding(std::int64_t end, Write write)
    : end_(end), write_(std::move(write)), held_(av_packet_alloc()) {}

ExportStatus TrackEnding::pass(AVPacket& packet) {
    if (!held_) {
        return ExportError(export_strings::kCannotAllocateFrame);
    }
    // No frame is shown past the end.
    if (packet.pts != AV_NOPTS_VALUE && packet.pts + packet.duration > end_) {
        // Example: end 3000, pts 2900, duration 200 gives 100; a pts already past the end gives 0.
        packet.duration = std::max<std::int64_t>(0, end_ - packet.pts);
    }
    if (!firstDts_ && packet.dts != AV_NOPTS_VALUE) {
        firstDts_ = packet.dts;
    }
    if (holding_) {
        if (auto error = write_(*held_)) {
            return error;
        }
        av_packet_unref(held_.get());
    }
    av_packet_move_ref(held_.get(), &packet);
    holding_ = true;
    return std::nullopt;
}

ExportStatus TrackEnding::finish() {
    if (!holding_) {
        return std::nullopt;
    }
    holding_ = false;
    AVPacket& last = *held_;
    if (firstDts_ && last.dts != AV_NOPTS_VALUE) {
        // Decoding time is counted from the first dts. Example: first dts -1000, last dts 1900,
        // end 3000 gives 3000 - 2900 = 100.
        last.duration = std::max<std::int64_t>(0, end_ - (last.dts - *firstDts_));
    }
    ExportStatus written = write_(last);
    av_packet_unref(&last);
    return written;
}

}  // namespace tess

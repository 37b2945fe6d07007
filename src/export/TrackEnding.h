#pragma once

#include "export/ExportError.h"
#include "export/FfmpegHandles.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace tess {

// Ends a video track with reordered frames exactly at the video's end. An MP4 track is as long
// as its decoding times say (the last sample in decoding order lasts until the track's end) and
// shows what its presentation times say (up to the latest end of a frame), so both must stop at
// the end: the frame shown last lasts only until the end, and the last frame in decoding order
// lasts until the decoding timeline reaches the end. Which packet is last in decoding order is
// known only once the track is complete, so packets go to the file one behind.
class TrackEnding {
public:
    using Write = std::function<ExportStatus(AVPacket&)>;

    // `end`: the end in the stream's time base, counted from the first frame's presentation
    // (time 0). `write` hands a finished packet to the file.
    TrackEnding(std::int64_t end, Write write);

    // Takes the next packet in decoding order (times in the stream's time base) and writes the
    // one before it.
    ExportStatus pass(AVPacket& packet);
    // Writes the last packet.
    ExportStatus finish();

private:
    std::int64_t end_;
    Write write_;
    ffmpeg::Packet held_;
    bool holding_ = false;
    std::optional<std::int64_t> firstDts_;
};

}  // namespace tess

#pragma once

#include "export/ExportError.h"

extern "C" {
#include <libavutil/error.h>
}

#include <array>
#include <string_view>

namespace tess {

// FFmpeg's own description of a failure, or `fallback` when FFmpeg has none for the code.
inline ExportError ffmpegFailure(int code, std::string_view fallback) {
    std::array<char, AV_ERROR_MAX_STRING_SIZE> text{};
    if (av_strerror(code, text.data(), text.size()) < 0) {
        return ExportError(fallback);
    }
    return ExportError(std::string_view(text.data()));
}

}  // namespace tess

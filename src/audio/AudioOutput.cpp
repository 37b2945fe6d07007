/*
 * Picks the application's sound output: the silent one when TESS_AUDIO_OUTPUT is exactly "null",
 * otherwise a PortAudio device, and silence again when none can be created.
 */
#include "audio/AudioOutput.h"

#include "audio/NullAudioOutput.h"
#include "audio/PortAudioOutput.h"

#include <cstdlib>
#include <string_view>

namespace tess {

std::unique_ptr<AudioOutput> makeDefaultAudioOutput() {
    const char* forced = std::getenv("TESS_AUDIO_OUTPUT");
    if (forced != nullptr && std::string_view(forced) == "null") {
        return std::make_unique<NullAudioOutput>();
    }
    if (auto device = PortAudioOutput::create()) {
        return device;
    }
    return std::make_unique<NullAudioOutput>();
}

}  // namespace tess

#pragma once

#include <filesystem>

namespace tess {

class PcmStore;

// Writes the first `seconds` of `store` (all of it when shorter) to `out` as a 16-bit PCM WAV
// file; false when the file could not be written.
bool writeWavExcerpt(const PcmStore& store, double seconds, const std::filesystem::path& out);

// Writes the first `seconds` of the built-in song to `out` as a 16-bit PCM WAV file; false when
// the song could not be found or decoded or the file could not be written.
bool writeBuiltInSongExcerpt(const std::filesystem::path& out, double seconds);

}  // namespace tess

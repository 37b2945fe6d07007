// Which file names count as audio files.

#include "platform/AudioFileTypes.h"

#include <gtest/gtest.h>

namespace tess {
namespace {

TEST(AudioFileTypes, NamesTheFormatsTheDecoderPlaysInAnyLetterCase) {
    const std::pair<const char*, bool> cases[] = {
        {"song.mp3", true},   {"song.M4A", true},   {"song.aac", true},
        {"song.wav", true},   {"song.aif", true},   {"song.AIFF", true},
        {"song.flac", true},  {"song.Ogg", true},   {"song.oga", true},
        {"song.opus", true},  {"a.b.flac", true},   {"song.caf", false},
        {"song.mp4", false},  {"song.alac", false}, {"song.mp3.txt", false},
        {"song", false},      {"mp3", false},       {".ogg", false},
        {"song.ogg~", false}, {"song.mp", false},   {"song.\xc3\x93GG", false},
    };
    for (const auto& [name, audio] : cases) {
        EXPECT_EQ(AudioFileTypes::isAudioFileName(std::filesystem::path("/music") / name), audio)
            << name;
    }
    EXPECT_EQ(AudioFileTypes::lowerExtension("/music/Song.FLAC"), "flac");
    EXPECT_EQ(AudioFileTypes::patterns(),
              "*.mp3 *.m4a *.aac *.wav *.aif *.aiff *.flac *.ogg *.oga *.opus");
}

}  // namespace
}  // namespace tess

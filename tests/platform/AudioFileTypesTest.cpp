// Which file names count as audio files.

#include "platform/AudioFileTypes.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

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

TEST(AudioFileTypes, TheContentSaysWhatFormatAFileIs) {
    using namespace std::string_literals;
    const struct {
        std::string head;
        std::optional<std::string> extension;
    } cases[] = {
        {"RIFF\x24\0\0\0WAVEfmt "s, "wav"},
        {"FORM\0\0\0\x10"
         "AIFCCOMM"s,
         "aiff"},
        {"\xff\xf1\x50\x80"s, "aac"},  // ADTS: layer bits 00
        {"\xff\xfb\x90\x64"s, "mp3"},  // MPEG-1 layer III
        {"OggS\0\x02"s + std::string(22, '\0') + "\x01vorbis", "ogg"},
        {"OggS\0\x02"s + std::string(22, '\0') + "OpusHead", "opus"},
        {"\0\0\0\x20"
         "ftypM4A "s,
         "m4a"},
        {"fLaC\0\0\0\x22"s, "flac"},
        {"caff\0\x01"s, std::nullopt},
        {"{\"json\": true}", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AudioFileTypes::contentExtensionOfHead(c.head), c.extension) << c.head;
    }
    // An ID3 tag says how long it is; what follows it tells the format.
    std::size_t tag = 0;
    EXPECT_EQ(AudioFileTypes::contentExtensionOfHead("ID3\x04\0\0\0\0\x01\x7f"s, &tag), "mp3");
    EXPECT_EQ(tag, 10U + 128 + 127);
}

}  // namespace
}  // namespace tess

// Titles from file names: one line of the text the file manager shows.

#include "radiolibrary/FileNameTitle.h"

#include <gtest/gtest.h>

#include <string>

namespace tess {
namespace {

struct TitleCase {
    const char* name;  // the file's name as the file system stores it (bytes)
    const char* title;
};

TEST(FileNameTitle, IsTheNameWithoutExtensionOnOneVisibleLine) {
    const TitleCase cases[] = {
        {"Song.mp3", "Song"},
        {"Live.at.the.Hall.flac", "Live.at.the.Hall"},
        {"No extension", "No extension"},
        {"Two\nLines.ogg", "Two Lines"},
        {"Carriage\r\nReturn.ogg", "Carriage  Return"},
        {"Tab\there.opus", "Tab here"},
        {"Bell\a and escape \x1b[31mred.wav", "Bell  and escape  [31mred"},
        {"Delete\x7f.wav", "Delete "},
        // C1 controls (NEL) and the Unicode line and paragraph separators break lines too.
        {"Next\xc2\x85line.mp3", "Next line"},
        {"Line\xe2\x80\xa8sep and para\xe2\x80\xa9sep.mp3", "Line sep and para sep"},
        // Visible text is kept, emoji and their joined sequences included.
        {"\xf0\x9f\x8e\xb5 Tune.m4a", "\xf0\x9f\x8e\xb5 Tune"},
        {"Family \xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x91\xa7.aac",
         "Family \xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x91\xa7"},
        {"Caf\xc3\xa9 cr\xc3\xa8me.aiff", "Caf\xc3\xa9 cr\xc3\xa8me"},
        // A name in an old 8-bit encoding is not UTF-8: the undecodable byte shows as the
        // replacement character, as in the file manager, and the rest stays.
        {"Caf\xe9.ogg", "Caf\xef\xbf\xbd"},
    };
    for (const TitleCase& c : cases) {
        EXPECT_EQ(FileNameTitle::ofFile(std::filesystem::path("/music") / c.name), c.title)
            << "name: " << c.name;
    }
}

TEST(FileNameTitle, OfAFolderIsItsLastNameOnOneLine) {
    EXPECT_EQ(FileNameTitle::ofFolder("/home/me/Music"), "Music");
    EXPECT_EQ(FileNameTitle::ofFolder("/home/me/Road\ntrip/"), "Road trip");
    EXPECT_EQ(FileNameTitle::ofFolder("/home/me/Mix.2024"), "Mix.2024");
}

}  // namespace
}  // namespace tess

#pragma once

#include <QStringList>

#include <filesystem>
#include <string>
#include <vector>

namespace tess {

// What a start was asked for on its command line: the files to open, and what looked like an
// option but is neither one of Qt's (Qt takes its own out before) nor the name of a file, which
// the start reports instead of dropping. After "--" every argument is a file, whatever it looks
// like; before it, an argument that begins with "-" is a file when one of that name exists.
struct LaunchArguments {
    std::vector<std::filesystem::path> files;
    std::vector<std::string> unknownOptions;

    bool operator==(const LaunchArguments&) const = default;

    // Reads the arguments (program name excluded): local paths or "file:" URLs, made absolute;
    // other URLs are skipped, as only local files open. They are taken as the bytes they are, so
    // a name that is not UTF-8 still names its file.
    static LaunchArguments parse(const std::vector<std::string>& arguments);
    static LaunchArguments parse(const QStringList& arguments);

    // Keeps Qt from reading what follows the first "--" of the command line (Qt would take a
    // file named like one of its options for that option): shortens `argc` to end before it and
    // gives back the arguments from the "--" on, which parse() then reads after Qt's leftovers.
    static std::vector<std::string> holdBackFromQt(int& argc, char** argv);
};

}  // namespace tess

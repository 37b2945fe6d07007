#include "app/LaunchArguments.h"

#include <QByteArray>
#include <QFile>
#include <QUrl>

#include <algorithm>
#include <cstring>
#include <optional>
#include <system_error>

namespace tess {
namespace {

namespace fs = std::filesystem;

constexpr const char* kEndOfOptions = "--";

// The local file an argument names, absolute; none for an address that is not a local file.
std::optional<fs::path> fileOf(const std::string& argument) {
    const bool fileUrl = argument.starts_with("file:");
    if (!fileUrl && argument.find("://") != std::string::npos) {
        return std::nullopt;  // only local files are opened
    }
    std::string path = argument;
    if (fileUrl) {
        const QUrl url(QString::fromUtf8(argument.data(), static_cast<qsizetype>(argument.size())));
        if (!url.isLocalFile()) {
            return std::nullopt;
        }
        // The name's bytes as the address encodes them, whatever their encoding.
        path =
            QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString();
    }
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error);
    return error ? fs::path(path) : absolute.lexically_normal();
}

// Whether something of that name is there (a link counts, even one that leads nowhere).
bool named(const std::string& argument) {
    std::error_code error;
    return fs::exists(fs::symlink_status(argument, error));
}

}  // namespace

LaunchArguments LaunchArguments::parse(const std::vector<std::string>& arguments) {
    LaunchArguments launch;
    bool optionsEnded = false;
    for (const std::string& argument : arguments) {
        if (argument.empty()) {
            continue;
        }
        if (!optionsEnded && argument == kEndOfOptions) {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && argument.starts_with('-') && !named(argument)) {
            launch.unknownOptions.push_back(argument);
            continue;
        }
        if (auto file = fileOf(argument)) {
            launch.files.push_back(std::move(*file));
        }
    }
    return launch;
}

LaunchArguments LaunchArguments::parse(const QStringList& arguments) {
    std::vector<std::string> bytes;
    for (const QString& argument : arguments) {
        bytes.push_back(QFile::encodeName(argument).toStdString());
    }
    return parse(bytes);
}

std::vector<std::string> LaunchArguments::holdBackFromQt(int& argc, char** argv) {
    const auto end = argv + std::max(argc, 0);
    const auto separator = std::find_if(argv + std::min(argc, 1), end, [](const char* a) {
        return a != nullptr && std::strcmp(a, kEndOfOptions) == 0;
    });
    std::vector<std::string> held(separator, end);
    argc = static_cast<int>(separator - argv);
    return held;
}

}  // namespace tess

/*
 * Helpers for the radio library tests. They make folders, files and short WAV songs on disk, and
 * build catalogue tracks whose digest and size match given bytes. They also pump the Qt event loop
 * until an asynchronous result is ready. The library options they build cache in a given folder
 * and trust the loopback HTTPS server.
 */
#include "RadioTestSupport.h"

#include "AudioTestSupport.h"
#include "LoopbackHttpsServer.h"
#include "radiolibrary/Sha256.h"

#include <QThread>

#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>

namespace tess::testing {

namespace fs = std::filesystem;

fs::path freshFolder() {
    return scratchFolder();
}

QUrl fileUrl(const fs::path& path) {
    return QUrl::fromLocalFile(QString::fromStdString(path.string()));
}

void writeFile(const fs::path& path, std::string_view bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as an empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    // The error_code form makes a missing or unreadable folder give an empty list instead of
    // throwing.
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

void writeSong(const fs::path& path, double seconds, int seed) {
    fs::create_directories(path.parent_path());
    writeWav(path,
             makeSignal(8000, 1, seconds,
                        [seed](double t) {
                            // The song is mono at 8000 Hz with amplitude 0.3 and an angular
                            // frequency of 200 + 37·seed radians per second, so seed 1 gives 237
                            // and seed 2 gives 274.
                            return static_cast<float>(0.3 * std::sin(t * (200.0 + 37.0 * seed)));
                        }),
             WavFormat::Int16);
}

RadioTrack trackFor(const std::string& audio, std::string_view content, int number) {
    char id[40];
    // Only the last digit of number enters the id, so 2 and 12 give the same id.
    std::snprintf(id, sizeof id, "0000000%d-1111-4222-8333-444444444444", number % 10);
    return RadioTrack{id,
                      "Song " + std::to_string(number),
                      "Test",
                      1.5,
                      audio,
                      Sha256::hex(content),
                      static_cast<std::int64_t>(content.size())};
}

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    // done is checked before the deadline, so a condition that is already true returns true even
    // with a zero limit.
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    return true;
}

RadioLibrary::Options libraryOptions(const fs::path& directory) {
    RadioLibrary::Options options;
    options.directory = directory;
    options.network.trustedAuthorities = LoopbackHttpsServer::authority();
    return options;
}

std::string kindOf(const RadioFailure& failure) {
    static const char* const kNames[] = {"RadioError", "FolderError",  "DecodingError",
                                         "FileError",  "NetworkError", "Cancellation"};
    // kNames is indexed by failure.index(), so its order must follow the order of the failure
    // kinds.
    return std::string(kNames[failure.index()]) + ": " + describe(failure);
}

}  // namespace tess::testing

#pragma once

#include "radiolibrary/RadioCatalog.h"
#include "radiolibrary/RadioLibrary.h"

#include <QCoreApplication>
#include <QUrl>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tess::testing {

// A fresh empty folder below the test's temporary space.
std::filesystem::path freshFolder();
QUrl fileUrl(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, std::string_view bytes);
std::string readFile(const std::filesystem::path& path);
// The names in a folder (not recursive), sorted.
std::vector<std::string> namesIn(const std::filesystem::path& folder);

// A short WAV song of `seconds` whose samples depend on `seed`, so songs differ.
void writeSong(const std::filesystem::path& path, double seconds, int seed);

// A valid track whose audio is `audio`, with the digest and size of `content`.
RadioTrack trackFor(const std::string& audio, std::string_view content, int number = 1);

// Runs the main loop until `done` or the time is up.
bool waitUntil(const std::function<bool()>& done,
               std::chrono::milliseconds limit = std::chrono::seconds(30));

// Starts a library request and runs the main loop until its result arrives.
template <class T>
RadioResult<T> await(const std::function<RadioRequest(RadioLibrary::Done<T>)>& start) {
    std::optional<RadioResult<T>> result;
    start([&result](RadioResult<T> value) { result.emplace(std::move(value)); });
    waitUntil([&result] { return result.has_value(); }, std::chrono::minutes(2));
    if (!result) {
        return Unexpected(NetworkError{"the test gave up waiting"});
    }
    return std::move(*result);
}

// Library options that trust the loopback server's authority and cache in `directory`.
RadioLibrary::Options libraryOptions(const std::filesystem::path& directory);

// Which kind of failure a result holds, for messages.
std::string kindOf(const RadioFailure& failure);

}  // namespace tess::testing

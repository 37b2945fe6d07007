#pragma once

#include "platform/AtomicFile.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tess {

// Linked programs kept on disk between runs, so that a later start loads what an earlier one
// built instead of compiling it again. An entry is found by a key made of everything the program
// was built from: the full text of its shader sources and the identity of the driver that linked
// it. Each file carries that identity and a checksum of its bytes; a damaged, cut-short or
// foreign file is ignored (and removed), so the caller simply builds the program again. Files
// are written with AtomicFile (owner-only, every byte on disk before the rename), so a crash
// never leaves half an entry; after the first write that fails (a full disk), the cache writes
// nothing more. Only regular files inside the folder are read, replaced or removed: a link, a
// FIFO or a folder in an entry's place is neither followed nor replaced, and a link in the
// folder's own place makes the cache unused. The folder is kept under a size bound by removing
// the entries used longest ago; a file there that is not an entry (by its name or by its
// header) is never removed.
//
// Safe to use from one thread at a time; several processes may share the folder.
class ProgramBinaryCache {
public:
    struct Binary {
        std::uint32_t format = 0;  // the driver's binary format
        std::vector<char> bytes;
    };

    static constexpr std::uintmax_t kDefaultBoundBytes = 128ULL * 1024 * 1024;

    // Set to "off", no program cache is used by this process (ShaderCachePolicy sets it when
    // the cache's disk is nearly full or not writable).
    static constexpr const char* kOffVariable = "TESSALUVINE_PROGRAM_CACHE";

    ProgramBinaryCache(std::filesystem::path folder, std::string driverIdentity,
                       std::uintmax_t boundBytes = kDefaultBoundBytes,
                       AtomicFile::Calls calls = AtomicFile::Calls::system());

    // $XDG_CACHE_HOME/Tessaluvine/programs (~/.cache/Tessaluvine/programs by default); nothing
    // when the cache is off for this run.
    static std::optional<std::filesystem::path> defaultFolder();

    // The key of a program built from these source texts, in stage order, by this driver.
    std::string key(const std::vector<std::string>& sources) const;

    // The entry stored under `key`, when it is whole and was written for this driver. Marks the
    // entry as used now.
    std::optional<Binary> load(const std::string& key);
    // Stores an entry, replacing one under the same key, then trims the folder to its bound.
    // False when it could not be written (the program still works; it is built again next time)
    // or when an earlier write failed.
    bool store(const std::string& key, const Binary& binary);
    // Drops an entry the driver refused after all.
    void remove(const std::string& key);

    const std::filesystem::path& folder() const { return folder_; }
    const std::string& driverIdentity() const { return identity_; }
    // Why writing stopped (the first write the disk failed, a full disk say); nothing while the
    // cache writes. The log says it once when it happens.
    const std::optional<FileWriteError>& writeFailure() const { return failure_; }

private:
    std::filesystem::path pathOf(const std::string& key) const;
    bool folderIsOwn() const;
    void trim();

    std::filesystem::path folder_;
    std::string identity_;
    std::uintmax_t bound_;
    AtomicFile::Calls calls_;
    std::optional<FileWriteError> failure_;
};

}  // namespace tess

#pragma once

#include <QObject>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace tess {

class LoopTimer;
class MainLoop;

using SettingsBytes = std::vector<std::uint8_t>;
using SettingsStringList = std::vector<std::string>;
// One stored value. An absent key is no value at all, which differs from any empty value.
using SettingsValue =
    std::variant<bool, std::int64_t, double, std::string, SettingsStringList, SettingsBytes>;

// The user's settings: typed values under flat keys ("Tessaluvine.radio.bars"), kept in one JSON
// file. Controllers take a SettingsStore& and read it when they start and write it when a value
// changes; tests hand them SettingsStore::inMemory().
//
// The file ($XDG_CONFIG_HOME/Tessaluvine/settings.json for the standard store) holds one object
// whose members are the keys. Booleans, integers, texts and text lists are stored as their JSON
// values; a double always carries a fraction or an exponent so that it reads back as a double;
// bytes are {"bytes": "<base64>"} and a non-finite double {"double": "nan" | "inf" | "-inf"}.
// Members of any other form are kept as they are and written back untouched.
// Texts are written as UTF-8; invalid sequences in a text become U+FFFD in the file, so data
// that is not text belongs in a bytes value.
//
// Changes are written a short moment later on the main loop, so a burst of changes costs one
// write; the pending write is flushed when the application is about to quit and when the store is
// destroyed. Each write replaces the file atomically (temporary file, then rename). A file that
// cannot be read or decoded (also one nested too deeply or holding a NUL byte, see JsonReader) is
// moved aside (settings.json.unreadable-<time>) and the store starts empty; if even that fails,
// the store keeps working in memory and never writes over the file. A number too large for a
// double reads as the infinity of its sign, and costs no other key. A settings link to a file
// that does not exist is moved aside too, so that no write creates its target elsewhere.
//
// A store belongs to the main thread.
class SettingsStore : public QObject {
    Q_OBJECT

public:
    // How long after a change the file is written.
    static constexpr std::chrono::milliseconds kWriteDelay{250};
    // Files larger than this are not settings files.
    static constexpr std::uintmax_t kMaxFileBytes = 64u << 20;

    // The application's store (Paths::settingsFile()), created on first use.
    static SettingsStore& shared();
    // The one store of `file` in this process; every call with the same path gives the same store
    // while it lives. `loop` schedules the coalesced writes of a newly created store.
    static std::shared_ptr<SettingsStore> forFile(const std::filesystem::path& file);
    static std::shared_ptr<SettingsStore> forFile(const std::filesystem::path& file,
                                                  MainLoop& loop);
    // A store without a file, for tests.
    static std::unique_ptr<SettingsStore> inMemory();

    ~SettingsStore() override;

    // True for the store that shared() gives.
    bool isStandard() const { return standard_; }
    // The backing file; empty for an in-memory store.
    const std::filesystem::path& file() const { return file_; }

    bool contains(std::string_view key) const;
    std::optional<SettingsValue> value(std::string_view key) const;
    std::vector<std::string> keys() const;

    // Typed reads: nothing when the key is absent or holds another type.
    std::optional<bool> boolValue(std::string_view key) const;
    std::optional<std::int64_t> intValue(std::string_view key) const;
    std::optional<double> doubleValue(std::string_view key) const;
    std::optional<std::string> stringValue(std::string_view key) const;
    std::optional<SettingsStringList> stringListValue(std::string_view key) const;
    std::optional<SettingsBytes> bytesValue(std::string_view key) const;
    // An integer or a double, as a double.
    std::optional<double> numberValue(std::string_view key) const;

    // Stores `value` under `key`. Setting the value a key already holds changes nothing.
    void set(std::string_view key, SettingsValue value);
    void setBool(std::string_view key, bool value) { set(key, SettingsValue(value)); }
    void setInt(std::string_view key, std::int64_t value) { set(key, SettingsValue(value)); }
    void setDouble(std::string_view key, double value) { set(key, SettingsValue(value)); }
    void setString(std::string_view key, std::string value) {
        set(key, SettingsValue(std::move(value)));
    }
    void setStringList(std::string_view key, SettingsStringList value) {
        set(key, SettingsValue(std::move(value)));
    }
    void setBytes(std::string_view key, SettingsBytes value) {
        set(key, SettingsValue(std::move(value)));
    }
    // Bytes from a text buffer, e.g. an encoded JSON document.
    void setBytes(std::string_view key, std::string_view value) {
        set(key, SettingsValue(SettingsBytes(value.begin(), value.end())));
    }
    void remove(std::string_view key);

    // Writes pending changes now. False when the write failed (lastError() says why); the changes
    // stay pending and the next change or flush tries again.
    bool flush();
    bool hasPendingWrite() const { return dirty_; }
    // The last problem with the file: the read at start or the latest write. Empty when none.
    const std::string& lastError() const { return lastError_; }
    // Where an unreadable file was moved at start; empty when nothing was moved.
    const std::filesystem::path& movedAsideFile() const { return movedAside_; }
    // Why the file could not be read at start and what became of it, for the user; empty when
    // it was read (or there was none).
    const std::string& readProblem() const { return readProblem_; }

Q_SIGNALS:
    // A key's value changed, was added or was removed.
    void changed(const std::string& key);
    // A write failed after the last one succeeded (or as the first of the run): changes live
    // only in memory from now on until a write succeeds again. `reason` says why in the system's
    // words, without a full stop ("No space left on device"); `advice` is the sentence of what to
    // do about that cause ("Free some space on its disk."). lastError() holds the whole sentence.
    void writeFailed(const std::string& reason, const std::string& advice);

private:
    SettingsStore(std::filesystem::path file, MainLoop* loop);

    void load();
    void moveAside(const std::string& reason);
    void report(std::string problem);
    bool writeFailure(const char* prefix, const std::string& reason, const char* advice);
    static const char* adviceFor(int code, bool refused);
    void scheduleWrite();
    void hookQuit();
    bool write();

    std::filesystem::path file_;
    MainLoop* loop_;
    bool standard_ = false;
    std::map<std::string, SettingsValue, std::less<>> values_;
    // Members of the file this version does not understand, written back as they were.
    std::map<std::string, nlohmann::json, std::less<>> foreign_;
    bool dirty_ = false;
    bool writable_ = true;
    bool quitHooked_ = false;
    bool quitting_ = false;      // the application said it is about to quit
    bool writeFailing_ = false;  // the latest write failed
    std::unique_ptr<LoopTimer> pendingWrite_;
    std::string lastError_;
    std::filesystem::path movedAside_;
    std::string readProblem_;
};

}  // namespace tess

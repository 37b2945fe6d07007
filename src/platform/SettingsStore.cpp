/*
 * Keeps settings as typed values in memory, loaded from a JSON file and written back after a short
 * delay. Stores come from a registry keyed by normalised path, so each file has one live store.
 * load() decodes each top-level key into a SettingsValue, or keeps its raw JSON in foreign_ so
 * later writes preserve it. An unreadable file is moved aside; if that fails, the store refuses to
 * write. set() and remove() mark the store dirty and schedule one delayed write, while flush(),
 * the application's quit signal and the destructor write at once.
 */
#include "platform/SettingsStore.h"

#include "platform/DocumentFile.h"
#include "platform/JsonReader.h"
#include "platform/MainLoop.h"
#include "platform/Paths.h"
#include "platform/PlatformStrings.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <cmath>
#include <limits>
#include <system_error>

namespace tess {
namespace {

namespace fs = std::filesystem;
namespace strings = platform_strings;
using json = nlohmann::json;

constexpr const char* kBytesTag = "bytes";
constexpr const char* kDoubleTag = "double";

// A one-member object is a tagged value: {"bytes": base64} or {"double": "nan"|"inf"|"-inf"}.
// Anything else, such as {"double":"1.5"} or bytes with a base64 error, gives nothing, and the
// caller keeps it as foreign JSON.
std::optional<SettingsValue> decodeTagged(const json& object) {
    if (object.size() != 1) {
        return std::nullopt;
    }
    const auto member = object.begin();
    const std::string& tag = member.key();
    const json& payload = member.value();
    if (!payload.is_string()) {
        return std::nullopt;
    }
    const auto& text = payload.get_ref<const std::string&>();
    if (tag == kBytesTag) {
        const auto decoded = QByteArray::fromBase64Encoding(
            QByteArray::fromStdString(text), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded) {
            return std::nullopt;
        }
        return SettingsBytes(decoded.decoded.begin(), decoded.decoded.end());
    }
    if (tag == kDoubleTag) {
        if (text == "nan") {
            return std::numeric_limits<double>::quiet_NaN();
        }
        if (text == "inf") {
            return std::numeric_limits<double>::infinity();
        }
        if (text == "-inf") {
            return -std::numeric_limits<double>::infinity();
        }
    }
    return std::nullopt;
}

std::optional<SettingsValue> decode(const json& node) {
    switch (node.type()) {
        case json::value_t::boolean:
            return node.get<bool>();
        case json::value_t::number_integer:
            return node.get<std::int64_t>();
        case json::value_t::number_unsigned: {
            const auto value = node.get<std::uint64_t>();
            // Example: 2^63 fits no int64, so it gives nothing and the key is kept as foreign JSON
            // instead of wrapping to a negative number.
            if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
                return std::nullopt;
            }
            return static_cast<std::int64_t>(value);
        }
        case json::value_t::number_float:
            return node.get<double>();
        case json::value_t::string:
            return node.get<std::string>();
        // Only arrays of strings are settings; a single non-string element makes the whole array
        // foreign.
        case json::value_t::array: {
            SettingsStringList list;
            for (const auto& element : node) {
                if (!element.is_string()) {
                    return std::nullopt;
                }
                list.push_back(element.get<std::string>());
            }
            return list;
        }
        case json::value_t::object:
            return decodeTagged(node);
        default:
            return std::nullopt;
    }
}

struct Encoder {
    json operator()(bool value) const { return value; }
    json operator()(std::int64_t value) const { return value; }
    json operator()(double value) const {
        // NaN and the infinities have no JSON number form, so they are written as tagged objects
        // that decodeTagged reads back.
        if (std::isnan(value)) {
            return json{{kDoubleTag, "nan"}};
        }
        if (std::isinf(value)) {
            return json{{kDoubleTag, value > 0 ? "inf" : "-inf"}};
        }
        // nlohmann writes a whole double with ".0", so it reads back as a double.
        return value;
    }
    json operator()(const std::string& value) const { return value; }
    json operator()(const SettingsStringList& value) const { return value; }
    // Bytes are stored as base64 text under the "bytes" tag.
    json operator()(const SettingsBytes& value) const {
        const QByteArray raw(reinterpret_cast<const char*>(value.data()),
                             static_cast<qsizetype>(value.size()));
        return json{{kBytesTag, raw.toBase64().toStdString()}};
    }
};

// Relative paths, and paths that differ only by "." or ".." parts, map to one registry key; if no
// absolute path can be formed, the given path is normalised as it is.
fs::path normalised(const fs::path& file) {
    std::error_code error;
    auto absolute = fs::absolute(file, error);
    if (error) {
        absolute = file;
    }
    return absolute.lexically_normal();
}

// A number too large for a double reads as the infinity of its sign, the nearest value a setting
// can hold, so that one such number does not cost every other setting.
const JsonReader::Options& readOptions() {
    // The two replacement texts are the tagged forms that decodeTagged turns into plus and minus
    // infinity.
    static const JsonReader::Options options{JsonReader::kMaxDepth,
                                             std::string(R"({"double":"inf"})"),
                                             std::string(R"({"double":"-inf"})")};
    return options;
}

std::map<fs::path, std::weak_ptr<SettingsStore>>& registry() {
    // The shared stores of the process, one per file (main thread only).
    static std::map<fs::path, std::weak_ptr<SettingsStore>> stores;
    return stores;
}

}  // namespace

SettingsStore::SettingsStore(fs::path file, MainLoop* loop) : file_(std::move(file)), loop_(loop) {
    // An empty path makes an in-memory store that never reads, writes or hooks quit.
    if (!file_.empty()) {
        load();
        hookQuit();
    }
}

SettingsStore::~SettingsStore() {
    // Writes pending changes at once rather than waiting for the delayed write, whose timer is
    // cancelled next.
    if (dirty_) {
        write();
    }
    pendingWrite_.reset();
}

SettingsStore& SettingsStore::shared() {
    // This static keeps the store alive for the whole process; it is also marked as the standard
    // store.
    static const std::shared_ptr<SettingsStore> store = [] {
        auto made = forFile(Paths::settingsFile());
        made->standard_ = true;
        return made;
    }();
    return *store;
}

std::shared_ptr<SettingsStore> SettingsStore::forFile(const fs::path& file) {
    return forFile(file, MainLoop::qt());
}

std::shared_ptr<SettingsStore> SettingsStore::forFile(const fs::path& file, MainLoop& loop) {
    const auto key = normalised(file);
    auto& stores = registry();
    // operator[] inserts an empty weak entry for a new key; lock() then gives null and a store is
    // made.
    if (auto existing = stores[key].lock()) {
        return existing;
    }
    std::shared_ptr<SettingsStore> store(new SettingsStore(key, &loop));
    stores[key] = store;
    return store;
}

std::unique_ptr<SettingsStore> SettingsStore::inMemory() {
    return std::unique_ptr<SettingsStore>(new SettingsStore({}, nullptr));
}

// ---- reading ----

void SettingsStore::load() {
    // What a write killed half-way left beside the file; one store of a file per process, and
    // one process per settings folder, so no write of another is under way.
    AtomicFile::removeLeftoversOf(file_);
    std::error_code error;
    // symlink_status examines the entry itself without following a link.
    const auto link = fs::symlink_status(file_, error);
    // No file (or a folder on its way that is not a folder): nothing to read, nothing to protect.
    if (error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory ||
        (!error && !fs::exists(link))) {
        return;
    }
    if (error) {
        moveAside(std::string(strings::kSettingsUnexamined) + error.message() + ".");
        return;
    }
    if (fs::is_symlink(link) && !fs::exists(fs::status(file_, error))) {
        // Writing through it would create a file wherever the link points.
        moveAside(strings::kSettingsDanglingLink);
        return;
    }
    // The read is bounded by kMaxFileBytes. Each outcome below either keeps nothing, moves the
    // file aside with a reason, or goes on to decoding.
    const JsonReadResult read = JsonReader::readFile(file_, kMaxFileBytes, readOptions());
    using Status = JsonReadResult::Status;
    switch (read.status) {
        case Status::ok:
            break;
        case Status::missing:
            return;
        case Status::tooLarge:
            moveAside(strings::kSettingsTooLarge);
            return;
        case Status::unreadable:
            moveAside(read.error + ".");
            return;
        case Status::tooDeep:
        case Status::malformed:
            moveAside(std::string(strings::kSettingsDamaged) + " " + read.error);
            return;
    }
    const nlohmann::json& document = *read.document;
    // Valid JSON that is not an object, such as an array, counts as damaged.
    if (!document.is_object()) {
        moveAside(strings::kSettingsDamaged);
        return;
    }
    // Example: {"a": 1, "b": null} puts a = 1 into values_ and keeps b's raw null in foreign_.
    for (const auto& [key, node] : document.items()) {
        if (auto value = decode(node)) {
            values_.emplace(key, std::move(*value));
        } else {
            foreign_.emplace(key, node);
        }
    }
}

void SettingsStore::moveAside(const std::string& reason) {
    // The lambda names attempt 0 with the base and attempt n with the base plus "-n".
    const std::string base = file_.string() + ".unreadable-" + asideTimestamp();
    const MovedAside moved = tess::moveAside(file_, [&base](int attempt) {
        return fs::path(attempt == 0 ? base : base + "-" + std::to_string(attempt));
    });
    if (moved.path) {
        movedAside_ = *moved.path;
        report(reason + strings::kSettingsKeptAs + moved.path->string() + ".");
    } else {
        // The damaged file stays where it is, so the store must never write over it.
        writable_ = false;
        report(reason + strings::kSettingsNotMoved);
    }
    // readProblem_ keeps the loading problem even after later errors replace lastError_.
    readProblem_ = lastError_;
}

void SettingsStore::report(std::string problem) {
    lastError_ = std::move(problem);
    qWarning("Settings (%s): %s", file_.c_str(), lastError_.c_str());
}

// ---- values ----

bool SettingsStore::contains(std::string_view key) const {
    return values_.find(key) != values_.end();
}

std::optional<SettingsValue> SettingsStore::value(std::string_view key) const {
    const auto found = values_.find(key);
    if (found == values_.end()) {
        return std::nullopt;
    }
    return found->second;
}

std::vector<std::string> SettingsStore::keys() const {
    std::vector<std::string> result;
    result.reserve(values_.size());
    for (const auto& entry : values_) {
        result.push_back(entry.first);
    }
    return result;
}

namespace {

template <typename T, typename Map>
std::optional<T> typed(const Map& values, std::string_view key) {
    const auto found = values.find(key);
    if (found == values.end()) {
        return std::nullopt;
    }
    // A key held with another type gives nothing; no conversion happens here.
    if (const T* held = std::get_if<T>(&found->second)) {
        return *held;
    }
    return std::nullopt;
}

}  // namespace

std::optional<bool> SettingsStore::boolValue(std::string_view key) const {
    return typed<bool>(values_, key);
}
std::optional<std::int64_t> SettingsStore::intValue(std::string_view key) const {
    return typed<std::int64_t>(values_, key);
}
std::optional<double> SettingsStore::doubleValue(std::string_view key) const {
    return typed<double>(values_, key);
}
std::optional<std::string> SettingsStore::stringValue(std::string_view key) const {
    return typed<std::string>(values_, key);
}
std::optional<SettingsStringList> SettingsStore::stringListValue(std::string_view key) const {
    return typed<SettingsStringList>(values_, key);
}
std::optional<SettingsBytes> SettingsStore::bytesValue(std::string_view key) const {
    return typed<SettingsBytes>(values_, key);
}

std::optional<double> SettingsStore::numberValue(std::string_view key) const {
    // Accepts either stored kind: an integer 3 reads as 3.0, and a double reads as itself.
    if (const auto integer = intValue(key)) {
        return static_cast<double>(*integer);
    }
    return doubleValue(key);
}

void SettingsStore::set(std::string_view key, SettingsValue value) {
    Q_ASSERT_X(QThread::currentThread() == thread(), "SettingsStore::set",
               "settings belong to the main thread");
    const auto found = values_.find(key);
    // Setting an equal value neither schedules a write nor emits changed.
    if (found != values_.end() && found->second == value) {
        return;
    }
    const std::string name(key);
    values_.insert_or_assign(name, std::move(value));
    // The key now has a decoded value, so any raw JSON kept for it is dropped.
    foreign_.erase(name);
    scheduleWrite();
    Q_EMIT changed(name);
}

void SettingsStore::remove(std::string_view key) {
    Q_ASSERT_X(QThread::currentThread() == thread(), "SettingsStore::remove",
               "settings belong to the main thread");
    const auto found = values_.find(key);
    const auto foreign = foreign_.find(key);
    // A key held only as foreign JSON still counts, so its removal is written too.
    if (found == values_.end() && foreign == foreign_.end()) {
        return;
    }
    const std::string name(key);
    if (found != values_.end()) {
        values_.erase(found);
    }
    if (foreign != foreign_.end()) {
        foreign_.erase(foreign);
    }
    scheduleWrite();
    Q_EMIT changed(name);
}

// ---- writing ----

void SettingsStore::hookQuit() {
    // The constructor may run before any application object exists; scheduleWrite() calls this
    // again so that the hook is made once one does exist.
    if (quitHooked_) {
        return;
    }
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) {
        return;
    }
    quitHooked_ = true;
    connect(app, &QCoreApplication::aboutToQuit, this, [this] {
        quitting_ = true;
        flush();
        // No timer may outlive the application object; later changes are written at once.
        pendingWrite_.reset();
    });
}

void SettingsStore::scheduleWrite() {
    if (file_.empty()) {
        return;
    }
    dirty_ = true;
    hookQuit();
    if (quitting_ || loop_ == nullptr || !loop_->canSchedule()) {
        // No loop will come back for a deferred write: write now.
        flush();
        return;
    }
    if (pendingWrite_ && pendingWrite_->isActive()) {
        return;  // the write already scheduled will carry this change too
    }
    // Resetting pendingWrite_ cancels this timer, because destroying a handle cancels its work;
    // the destructor and the quit hook rely on that.
    pendingWrite_ = loop_->singleShot(kWriteDelay, [this] { flush(); });
}

bool SettingsStore::flush() {
    if (pendingWrite_) {
        // Stops the deferred write first, so a flush never leaves a second write pending.
        pendingWrite_->stop();
    }
    if (!dirty_) {
        return true;
    }
    return write();
}

bool SettingsStore::write() {
    if (file_.empty()) {
        // An in-memory store has nowhere to write, so it simply counts as written.
        dirty_ = false;
        return true;
    }
    if (!writable_) {
        return writeFailure(strings::kSettingsWriteFailed, strings::kSettingsNotMovedAside,
                            strings::kSettingsAdvicePermissions);
    }
    json document = json::object();
    // Foreign keys go in first and decoded values after them; set() removes a key from foreign_,
    // so the two never overlap.
    for (const auto& [key, node] : foreign_) {
        document[key] = node;
    }
    for (const auto& [key, value] : values_) {
        document[key] = std::visit(Encoder{}, value);
    }
    const std::string text =
        document.dump(2, ' ', /*ensure_ascii=*/false, json::error_handler_t::replace) + "\n";

    std::error_code error;
    // The parent folders are created on every write, so a deleted settings folder comes back on
    // the next write.
    fs::create_directories(file_.parent_path(), error);
    if (error) {
        return writeFailure(strings::kSettingsFolderFailed, error.message(),
                            adviceFor(error.value(), false));
    }
    // Owner-only, and through a link to an existing file (the user's arrangement); a link that
    // points nowhere is refused, so that no write creates its target wherever that is.
    if (const auto failed = writeFileAtomically(
            file_, text, {FileAccess::ownerOnly, ExistingEntry::writeThroughLink})) {
        return writeFailure(strings::kSettingsWriteFailed, failed->reason,
                            adviceFor(failed->code, failed->refused));
    }
    // Success ends a run of failures, so the next failure is announced again.
    dirty_ = false;
    writeFailing_ = false;
    lastError_.clear();
    return true;
}

const char* SettingsStore::adviceFor(int code, bool refused) {
    // Example: EEXIST from a refused write points at a link; without a refusal it means something
    // else stands in the way.
    if (code == EISDIR || code == ENOTDIR || (code == EEXIST && !refused)) {
        return strings::kSettingsAdviceInTheWay;
    }
    if (refused || code == ELOOP) {
        return strings::kSettingsAdviceLink;
    }
    switch (code) {
        case ENOSPC:
        case EDQUOT:
            return strings::kSettingsAdviceFreeSpace;
        case EROFS:
            return strings::kSettingsAdviceReadOnly;
        case EACCES:
        case EPERM:
            return strings::kSettingsAdvicePermissions;
        default:
            return strings::kSettingsAdviceDisk;
    }
}

// Records a failed write (false, for the caller to return) and tells listeners once per run of
// failures, so a user hears of it when it starts and again only after a write has succeeded.
bool SettingsStore::writeFailure(const char* prefix, const std::string& reason,
                                 const char* advice) {
    std::string problem = prefix + reason + ".";
    // Within a run of failures, a changed reason is still logged, but writeFailed is emitted only
    // at the run's start.
    if (!writeFailing_ || problem != lastError_) {
        report(std::move(problem));
    }
    if (!writeFailing_) {
        writeFailing_ = true;
        Q_EMIT writeFailed(reason, advice);
    }
    return false;
}

}  // namespace tess

/*
 * Fetches radio documents from a local file or an allowed HTTPS URL, then decodes and validates
 * them as catalogues or station directories. document() produces the bytes under the size limit
 * and maps each read or fetch outcome to a RadioFailure. load() hands those bytes to
 * RadioDocument::decode against the requested URL. completeCatalog() picks the document kind by
 * file name and, for a directory, follows one station to its catalogue, so it may make two
 * fetches.
 */
#include "radiolibrary/RadioDocuments.h"

#include "platform/DocumentFile.h"
#include "radiolibrary/RadioDocument.h"
#include "radiolibrary/RadioReference.h"

namespace tess {
namespace {

constexpr const char* kDirectoryFileName = "stations.json";

template <class T>
RadioResult<T> failure(RadioFailure failure) {
    return Unexpected(std::move(failure));
}

// The station with kAllMusicId wins wherever it appears in the list; otherwise a directory with
// exactly one station gives that one, and two or more give null, which completeCatalog reports as
// an invalid catalogue.
const RadioStation* chooseStation(const RadioStationDirectory& directory) {
    for (const RadioStation& station : directory.stations) {
        if (station.id == RadioStation::kAllMusicId) {
            return &station;
        }
    }
    return directory.stations.size() == 1 ? &directory.stations.front() : nullptr;
}

}  // namespace

RadioDocuments::RadioDocuments(HttpsFetcher& fetcher, HttpsFetcher::Limits limits)
    : fetcher_(fetcher), limits_(limits) {}

RadioResult<std::string> RadioDocuments::document(const QUrl& url, const CancelToken& cancel) {
    using Result = RadioResult<std::string>;
    if (url.isLocalFile()) {
        // A larger file is refused without being read, and a FIFO without waiting for it.
        BoundedRead read = readBounded(url.toLocalFile().toStdString(), RadioDocument::kMaxBytes);
        // Missing and unreadable files report the system's reason ahead of the cancel check, so
        // such a failure is returned even for a cancelled request.
        if (read.status == BoundedRead::Status::missing ||
            read.status == BoundedRead::Status::unreadable) {
            return failure<std::string>(FileError{read.error});
        }
        if (cancel.isCancelled()) {
            return failure<std::string>(Cancellation{});
        }
        // Past the limit is the same invalid-catalogue failure that RadioDocument::parse gives,
        // not a file error.
        if (read.status == BoundedRead::Status::tooLarge) {
            return failure<std::string>(RadioError::invalidCatalog());
        }
        return Result(std::move(read.bytes));
    }
    // A remote URL that RadioReference rejects fails without any request being made.
    if (!RadioReference::isAllowedRemote(url)) {
        return failure<std::string>(RadioError::invalidCatalog());
    }
    std::string body;
    // kMaxBytes is the fetch's byte limit and going past it yields Kind::tooLarge; the sink never
    // refuses a piece.
    const auto outcome =
        fetcher_.get({url, limits_, static_cast<std::int64_t>(RadioDocument::kMaxBytes)}, cancel,
                     [&body](std::string_view piece) {
                         body.append(piece);
                         return true;
                     });
    using Kind = HttpsFetcher::Outcome::Kind;
    switch (outcome.kind) {
        case Kind::badResponse:
        case Kind::sinkFailed:
            return failure<std::string>(RadioError::download());
        case Kind::network:
            return failure<std::string>(NetworkError{outcome.message});
        case Kind::cancelled:
            return failure<std::string>(Cancellation{});
        // A cancelled request reports Cancellation even when the fetch ended as tooLarge.
        case Kind::tooLarge:
            return cancel.isCancelled() ? failure<std::string>(Cancellation{})
                                        : failure<std::string>(RadioError::invalidCatalog());
        case Kind::complete:
            break;
    }
    // A cancel that arrives after a complete download still discards the body.
    if (cancel.isCancelled()) {
        return failure<std::string>(Cancellation{});
    }
    return Result(std::move(body));
}

template <class Document>
RadioResult<Document> RadioDocuments::load(const QUrl& url, const CancelToken& cancel) {
    auto data = document(url, cancel);
    if (!data) {
        return failure<Document>(data.error());
    }
    // The requested URL, not a redirect's target, is what references resolve against.
    return RadioDocument::decode<Document>(*data, url);
}

RadioResult<RadioCatalog> RadioDocuments::catalog(const QUrl& url, const CancelToken& cancel) {
    return load<RadioCatalog>(url, cancel);
}

RadioResult<RadioStationDirectory> RadioDocuments::stations(const QUrl& url,
                                                            const CancelToken& cancel) {
    return load<RadioStationDirectory>(url, cancel);
}

RadioResult<CompleteCatalog> RadioDocuments::completeCatalog(const QUrl& url,
                                                             const CancelToken& cancel) {
    using Result = RadioResult<CompleteCatalog>;
    // The comparison is exact and case-sensitive, so a path ending in "STATIONS.JSON" or
    // "catalog.json" is loaded as a catalogue of the all-music station at its own URL.
    if (url.fileName() != QLatin1String(kDirectoryFileName)) {
        auto loaded = catalog(url, cancel);
        if (!loaded) {
            return failure<CompleteCatalog>(loaded.error());
        }
        return Result(CompleteCatalog{std::move(loaded).value(), url, RadioStation::kAllMusicId});
    }
    auto directory = stations(url, cancel);
    if (!directory) {
        return failure<CompleteCatalog>(directory.error());
    }
    const RadioStation* station = chooseStation(*directory);
    if (station == nullptr) {
        return failure<CompleteCatalog>(RadioError::invalidCatalog());
    }
    // The station's reference resolves against the directory's URL; that resolved URL is both
    // fetched and kept in CompleteCatalog, so track references later resolve against the
    // catalogue's own location.
    auto resolved = station->resolvedURL(url);
    if (!resolved) {
        return failure<CompleteCatalog>(resolved.error());
    }
    auto loaded = catalog(*resolved, cancel);
    if (!loaded) {
        return failure<CompleteCatalog>(loaded.error());
    }
    return Result(CompleteCatalog{std::move(loaded).value(), *resolved, station->id});
}

}  // namespace tess

#pragma once

#include "radiolibrary/CancelToken.h"
#include "radiolibrary/HttpsFetcher.h"
#include "radiolibrary/RadioCatalog.h"
#include "radiolibrary/RadioFailure.h"
#include "radiolibrary/RadioStationDirectory.h"

#include <QUrl>

#include <chrono>
#include <string>

namespace tess {

// A validated catalogue with the URL it was read from and the station it belongs to.
struct CompleteCatalog {
    RadioCatalog catalog;
    QUrl url;
    std::string stationId;

    bool operator==(const CompleteCatalog&) const = default;
};

// Fetches station directories and catalogues afresh on every call, from a local file or over
// HTTPS, and validates them. Runs on the library's worker; blocks while it works.
class RadioDocuments {
public:
    // How long a document request may receive nothing before it fails.
    static constexpr std::chrono::milliseconds kIdleTimeout{30000};

    explicit RadioDocuments(HttpsFetcher& fetcher, HttpsFetcher::Limits limits = {kIdleTimeout});

    // The document's bytes, at most RadioDocument::kMaxBytes.
    RadioResult<std::string> document(const QUrl& url, const CancelToken& cancel);
    RadioResult<RadioCatalog> catalog(const QUrl& url, const CancelToken& cancel);
    RadioResult<RadioStationDirectory> stations(const QUrl& url, const CancelToken& cancel);
    // A "stations.json" URL gives the catalogue of its "all-music" station (or of its only
    // station); any other URL is read as a catalogue of the station "all-music".
    RadioResult<CompleteCatalog> completeCatalog(const QUrl& url, const CancelToken& cancel);

private:
    template <class Document>
    RadioResult<Document> load(const QUrl& url, const CancelToken& cancel);

    HttpsFetcher& fetcher_;
    HttpsFetcher::Limits limits_;
};

}  // namespace tess

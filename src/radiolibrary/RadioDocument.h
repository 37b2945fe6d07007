#pragma once

#include "radiolibrary/RadioFailure.h"

#include <QUrl>

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>

namespace tess {

// What a station directory and a catalogue share: the size limit, strict decoding, then the
// document's own rules, all or nothing.
struct RadioDocument {
    // Larger documents are refused before they are parsed, and downloads stop at this size.
    static constexpr std::size_t kMaxBytes = 2'000'000;

    // The size limit (an invalid catalogue past it), then the JSON syntax.
    static RadioResult<nlohmann::json> parse(std::string_view data);

    // The document exactly as written, or the first failure: the size limit, the JSON decoder's
    // error for a document of the wrong shape, an invalid catalogue for any broken rule.
    template <class Document>
    static RadioResult<Document> decode(std::string_view data, const QUrl& url) {
        auto document = parse(data);
        if (!document) {
            return Unexpected(document.error());
        }
        auto decoded = Document::fromJson(*document);
        if (!decoded) {
            return Unexpected(decoded.error());
        }
        if (!decoded->isValid(url)) {
            return Unexpected(RadioError::invalidCatalog());
        }
        return std::move(decoded).value();
    }

    // Whether every entry meets its rules in the document fetched from `url`.
    template <class Entries>
    static bool allValid(const Entries& entries, const QUrl& url) {
        for (const auto& entry : entries) {
            if (!entry.isValid(url)) {
                return false;
            }
        }
        return true;
    }

    // The entries as a JSON array.
    template <class Entries>
    static nlohmann::json jsonList(const Entries& entries) {
        auto list = nlohmann::json::array();
        for (const auto& entry : entries) {
            list.push_back(entry.toJson());
        }
        return list;
    }

    // Whether no two entries share an id (exact text).
    template <class Entries>
    static bool hasUniqueIds(const Entries& entries) {
        std::unordered_set<std::string> ids;
        for (const auto& entry : entries) {
            if (!ids.insert(entry.id).second) {
                return false;
            }
        }
        return true;
    }
};

}  // namespace tess

/*
 * Resolves a reference written in a radio document against that document's URL, and accepts the
 * result only where the document may point. resolve parses the reference strictly and resolves it;
 * a local document's result then goes to isInsideFolder with the document's own folder. A remote
 * document's result first has its scheme checked as written, then goes to isAllowedRemote.
 * writtenScheme reads the scheme from the raw text, so a scheme in another letter case, such as
 * "HTTPS", is refused.
 */
#include "radiolibrary/RadioReference.h"

#include "platform/HttpsAddress.h"

#include <filesystem>
#include <system_error>

namespace tess {
namespace {

namespace fs = std::filesystem;

// Follows the URI scheme grammar: a letter first, then letters, digits, '+', '-' or '.'.
bool isSchemeCharacter(char c, bool first) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (first) {
        return letter;
    }
    return letter || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

// The scheme as the document wrote it ("HTTPS" stays "HTTPS"); empty for a relative reference.
std::string_view writtenScheme(std::string_view reference) {
    for (std::size_t i = 0; i < reference.size(); ++i) {
        const char c = reference[i];
        if (c == ':') {
            // A colon at position 0 leaves no scheme, so the text counts as relative.
            return i == 0 ? std::string_view{} : reference.substr(0, i);
        }
        // A character that can't be in a scheme before any colon makes the text relative; e.g.
        // "a/b:c" stops at '/'.
        if (!isSchemeCharacter(c, i == 0)) {
            return {};
        }
    }
    return {};
}

std::string localPath(const QUrl& url) {
    return url.toLocalFile().toStdString();
}

}  // namespace

bool RadioReference::isAllowedRemote(const QUrl& url) {
    // Every network address must be https with a host; a radio address must, on top of that,
    // carry no login, which a document could otherwise send wherever it points.
    return url.isValid() && isHttpsAddress(url.toEncoded().toStdString()) &&
           url.userName().isEmpty() && url.password().isEmpty();
}

bool RadioReference::isInsideFolder(const QUrl& url, const std::string& folder) {
    // A file URL with a host, such as a network share, is refused.
    if (!url.isLocalFile() || !url.host().isEmpty()) {
        return false;
    }
    const std::string target = localPath(url);
    // A NUL byte is refused because it would cut the path short when it reaches the operating
    // system.
    if (target.empty() || target.find('\0') != std::string::npos ||
        folder.find('\0') != std::string::npos) {
        return false;
    }
    std::error_code error;
    // Resolves the symbolic links of the part that exists and folds "..", so "sub/../../x" can't
    // leave the folder.
    const fs::path canonicalTarget = fs::weakly_canonical(fs::path(target), error);
    if (error) {
        return false;
    }
    const fs::path canonicalFolder = fs::weakly_canonical(fs::path(folder), error);
    if (error) {
        return false;
    }
    // The trailing '/' keeps "/music" from accepting "/music2/x".
    std::string prefix = canonicalFolder.string();
    if (prefix.empty() || prefix.back() != '/') {
        prefix += '/';
    }
    const std::string resolved = canonicalTarget.string();
    // Strictly longer, so the folder itself is not accepted as a target.
    return resolved.size() > prefix.size() && resolved.compare(0, prefix.size(), prefix) == 0;
}

Expected<QUrl, RadioError> RadioReference::resolve(std::string_view reference,
                                                   const QUrl& document) {
    // Every refusal below returns this same invalid-catalogue error.
    const auto invalid = Expected<QUrl, RadioError>(Unexpected(RadioError::invalidCatalog()));
    if (reference.empty()) {
        return invalid;
    }
    // StrictMode makes a malformed reference fail to parse instead of being tolerated.
    const QUrl parsed(QString::fromUtf8(reference.data(), static_cast<qsizetype>(reference.size())),
                      QUrl::StrictMode);
    if (!parsed.isValid()) {
        return invalid;
    }
    const QUrl result = document.resolved(parsed);
    if (!result.isValid()) {
        return invalid;
    }
    // In a local document, a result that is not a file URL fails isInsideFolder.
    if (document.isLocalFile()) {
        const std::string folder = fs::path(localPath(document)).parent_path().string();
        return isInsideFolder(result, folder) ? Expected<QUrl, RadioError>(result) : invalid;
    }
    const std::string_view scheme = writtenScheme(reference);
    // A relative reference has no written scheme and takes the document's, which isAllowedRemote
    // then checks.
    if (!scheme.empty() && scheme != "https") {
        return invalid;
    }
    return isAllowedRemote(result) ? Expected<QUrl, RadioError>(result) : invalid;
}

}  // namespace tess

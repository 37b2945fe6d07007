#pragma once

#include "platform/Expected.h"
#include "radiolibrary/RadioError.h"

#include <QUrl>

#include <string>
#include <string_view>

namespace tess {

// Where radio documents may point. A reference written in a document (a station's catalogue, a
// track's audio) is resolved against the document's own URL:
// - in a local document it must name a file inside the document's folder or its subfolders,
//   after every symbolic link on the way is resolved;
// - in a remote document it must be an HTTPS address, the scheme written exactly "https", with a
//   host and without a user name or password.
class RadioReference {
public:
    static Expected<QUrl, RadioError> resolve(std::string_view reference, const QUrl& document);

    // A remote address the radio may fetch: scheme https, a host, no credentials.
    static bool isAllowedRemote(const QUrl& url);
    // Whether `url` is a file URL naming a place inside `folder` once symbolic links are resolved.
    static bool isInsideFolder(const QUrl& url, const std::string& folder);
};

}  // namespace tess

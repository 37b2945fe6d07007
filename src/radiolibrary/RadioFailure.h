#pragma once

#include "platform/Expected.h"
#include "radiolibrary/PersonalRadioMusic.h"
#include "radiolibrary/RadioError.h"

#include <string>
#include <variant>

namespace tess {

// A document that is not JSON of the expected shape: the message the user sees and where in the
// document the problem is (for logs and tests).
struct DecodingError {
    std::string message;
    std::string where;

    bool operator==(const DecodingError&) const = default;
};

// A file or folder that could not be read or written, in the system's words.
struct FileError {
    std::string message;

    bool operator==(const FileError&) const = default;
};

// A request that did not complete: no connection, a time-out, a TLS failure.
struct NetworkError {
    std::string message;

    bool operator==(const NetworkError&) const = default;
};

// The caller gave the request up.
struct Cancellation {
    bool operator==(const Cancellation&) const = default;
};

// Every way a radio library operation can fail: one of the radio's own rules, or a platform error
// passed through unchanged.
using RadioFailure = std::variant<RadioError, PersonalRadioMusic::FolderError, DecodingError,
                                  FileError, NetworkError, Cancellation>;

template <class T>
using RadioResult = Expected<T, RadioFailure>;

// The text to show for a failure.
std::string describe(const RadioFailure& failure);
bool isCancellation(const RadioFailure& failure);

}  // namespace tess

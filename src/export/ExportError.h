#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tess {

// The failure of an export: its user-facing message, which is also its description. A
// cancellation is a failure too; it carries no message and ends the export as "cancelled".
struct ExportError {
    std::string message;
    bool cancelled = false;

    ExportError() = default;
    explicit ExportError(std::string text) : message(std::move(text)) {}
    explicit ExportError(std::string_view text) : message(text) {}
    explicit ExportError(const char* text) : message(text) {}

    static ExportError cancellation() {
        ExportError error;
        error.cancelled = true;
        return error;
    }

    const std::string& description() const { return message; }
    bool operator==(const ExportError&) const = default;
};

// Success, or the error that stopped a step.
using ExportStatus = std::optional<ExportError>;

}  // namespace tess

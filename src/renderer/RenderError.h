#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace tess {

// The renderer's error value: the user-facing text and nothing else.
struct RenderError {
    std::string text;

    RenderError() = default;
    explicit RenderError(std::string message) : text(std::move(message)) {}
    explicit RenderError(std::string_view message) : text(message) {}
    explicit RenderError(const char* message) : text(message) {}

    bool operator==(const RenderError&) const = default;
};

// Success or a RenderError for operations that give nothing back.
using RenderStatus = std::optional<RenderError>;

// A value or the RenderError that stopped it.
template <typename T>
class RenderResult {
public:
    RenderResult(T value) : storage_(std::move(value)) {}
    RenderResult(RenderError error) : storage_(std::move(error)) {}

    bool ok() const { return std::holds_alternative<T>(storage_); }
    explicit operator bool() const { return ok(); }
    const T& value() const& { return std::get<T>(storage_); }
    T& value() & { return std::get<T>(storage_); }
    T&& value() && { return std::get<T>(std::move(storage_)); }
    const RenderError& error() const { return std::get<RenderError>(storage_); }

private:
    std::variant<T, RenderError> storage_;
};

}  // namespace tess

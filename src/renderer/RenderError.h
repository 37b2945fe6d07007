#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/Expected.h"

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
using RenderResult = Expected<T, RenderError>;

}  // namespace tess

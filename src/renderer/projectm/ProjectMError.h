#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "values/ProjectMError.h"

namespace tess {

// A value or the ProjectMError that stopped it.
template <typename T>
class ProjectMResult {
public:
    ProjectMResult(T value) : storage_(std::move(value)) {}
    ProjectMResult(ProjectMError error) : storage_(std::move(error)) {}

    bool ok() const { return std::holds_alternative<T>(storage_); }
    explicit operator bool() const { return ok(); }
    const T& value() const& { return std::get<T>(storage_); }
    T& value() & { return std::get<T>(storage_); }
    T&& value() && { return std::get<T>(std::move(storage_)); }
    const ProjectMError& error() const { return std::get<ProjectMError>(storage_); }

private:
    std::variant<T, ProjectMError> storage_;
};

}  // namespace tess

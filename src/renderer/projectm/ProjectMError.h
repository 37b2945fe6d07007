#pragma once

#include "platform/Expected.h"
#include "values/ProjectMError.h"

namespace tess {

// A value or the ProjectMError that stopped it.
template <typename T>
using ProjectMResult = Expected<T, ProjectMError>;

}  // namespace tess

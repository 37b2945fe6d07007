#pragma once

// User-facing texts of the application shell.
namespace tess::app_strings {

inline constexpr const char* kApplicationName = "Tessaluvine Studio";
inline constexpr const char* kMainWindowTitle = "Tessaluvine Studio";
inline constexpr const char* kPreviewMenu = "Preview";

}  // namespace tess::app_strings

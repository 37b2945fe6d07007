#pragma once

// User-facing texts of the visualizer library's views.
namespace tess::library_view_strings {

inline constexpr const char* kLibrary = "Library";
inline constexpr const char* kEffect = "effect";
inline constexpr const char* kEffects = "effects";
inline constexpr const char* kSearchPlaceholder = "Search visualizers";
inline constexpr const char* kFavorites = "Favorites";
inline constexpr const char* kShowAllEffects = "Show all effects";
inline constexpr const char* kShowFavoriteEffects = "Show favorite effects";
inline constexpr const char* kCollection = "Collection";
inline constexpr const char* kCategory = "Category";
inline constexpr const char* kFolder = "Folder";
inline constexpr const char* kAllCollections = "All collections";
inline constexpr const char* kAllCategories = "All categories";
inline constexpr const char* kAllFolders = "All folders";
inline constexpr const char* kVisualizerPrefix = "Visualizer ";
inline constexpr const char* kEmptyFavorites = "Tap an effect\u2019s heart to add it to Favorites.";
inline constexpr const char* kEmptyPool =
    "No matches in your visualizer pool. Change the pool or turn its limit off.";
inline constexpr const char* kEmptyAll = "No matching visualizers";
inline constexpr const char* kSurpriseMe = "Surprise me";
inline constexpr const char* kSurpriseHelp =
    "Choose randomly from the current search, category, or favorites";
inline constexpr const char* kUsePrefix = "Use ";
inline constexpr const char* kSelectVisualizer = "Select visualizer";
inline constexpr const char* kFavorite = "Favorite";
inline constexpr const char* kUnfavorite = "Unfavorite";
inline constexpr const char* kNativePrefix = "Native OpenGL \u00b7 ";

}  // namespace tess::library_view_strings

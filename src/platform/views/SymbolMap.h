#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace tess {

// One symbol name of the application's views (for example "heart.fill") and the Bootstrap
// Icons file that draws it, without its ".svg" extension.
struct SymbolMapping {
    std::string_view symbol;
    std::string_view iconFile;
};

// The fixed table of symbol names the application knows. Plain C++ so that tests and tools can
// check it without a display.
class SymbolMap {
public:
    // Every mapping, sorted by symbol name.
    static std::span<const SymbolMapping> all();

    // The icon file for a symbol, or nothing when the name is unknown.
    static std::optional<std::string_view> iconFile(std::string_view symbol);

    // The path of the icon's SVG relative to the resource root, e.g. "icons/bootstrap/heart.svg";
    // nothing when the name is unknown.
    static std::optional<std::string> resourcePath(std::string_view symbol);
};

}  // namespace tess

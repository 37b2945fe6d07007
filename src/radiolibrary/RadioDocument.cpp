/*
 * Applies the size limit before any parsing, so an oversized document costs no JSON work, then
 * passes JsonFields::parse's failure through unchanged.
 */
#include "radiolibrary/RadioDocument.h"

#include "radiolibrary/JsonFields.h"

namespace tess {

RadioResult<nlohmann::json> RadioDocument::parse(std::string_view data) {
    // Exactly kMaxBytes passes; one byte more is an invalid catalogue, not a decoding error.
    if (data.size() > kMaxBytes) {
        return Unexpected(RadioError::invalidCatalog());
    }
    auto parsed = JsonFields::parse(data);
    if (!parsed) {
        return Unexpected(parsed.error());
    }
    return std::move(parsed).value();
}

}  // namespace tess

#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace tess {

// A field of a document read from outside that is missing or holds the wrong kind of value, told
// in a sentence of our own that names the field as the user knows it ("The frame rate must be a
// whole number."). It is a JSON exception so that every reader that gives up on a record at the
// first bad field keeps catching it as it did; the JSON library's own exceptions carry texts meant
// for programmers, which belong in the log, never in front of the user.
class DocumentFieldError : public nlohmann::json::exception {
public:
    // `field` names the field in plain words, with its article ("the frame rate"); `expected`
    // is what it must hold ("a whole number").
    static DocumentFieldError wrongKind(const std::string& field, const std::string& expected);
    static DocumentFieldError missing(const std::string& field);
    // Any other sentence about the document's content.
    static DocumentFieldError sentence(const std::string& text);

private:
    explicit DocumentFieldError(const std::string& text) : exception(302, text.c_str()) {}
};

}  // namespace tess

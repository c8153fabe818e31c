#pragma once
// The STRUCTURED-DATA field of an RFC 5424 message: nil ("-") or one or more
// SD-ELEMENTs, each `[SD-ID *(SP PARAM-NAME="PARAM-VALUE")]`.
//
// SD-ID and PARAM-NAME are 1 to 32 printable US-ASCII characters except '=',
// SP, ']' and '"'; an SD-ID with '@' is name@digits (a private enterprise
// number after the at-sign). PARAM-VALUE is UTF-8, written with '"', '\' and
// ']' escaped by a backslash; the values kept here are unescaped. An SD-ID
// appears at most once in a message.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct SdParam {
    std::string name;
    std::string value; // unescaped

    bool operator==(const SdParam &) const = default;
};

struct SdElement {
    std::string id;
    std::vector<SdParam> params; // in order; a name may repeat

    bool operator==(const SdElement &) const = default;
};

class StructuredData {
public:
    // Nil: written "-".
    StructuredData() = default;

    // Checks a whole STRUCTURED-DATA text against the grammar, strictly, as a
    // sender must write it: "-" or elements without anything between them,
    // every '"', '\' and ']' in a value escaped, values valid UTF-8, SD-IDs
    // unique. The text is kept and written byte for byte as given. Raises
    // EInvalidRfc5424Message ("structured data: missing ']' at offset 17").
    static StructuredData Parse(std::string_view text);

    // Reads the STRUCTURED-DATA field that starts at `position` in a received
    // message and moves `position` past it. Lenient where RFC 5424 tells a
    // receiver to be: a backslash before any other character is kept as
    // itself, and a ']' inside a quoted value is part of the value. The kept
    // text is the canonical form of what was read. Errors name offsets in
    // `message`.
    static StructuredData ReadReceived(std::string_view message, size_t &position);

    // Appends one element; its values are escaped when written. Raises
    // EInvalidRfc5424Message for a bad SD-ID or PARAM-NAME, a value that is
    // not UTF-8, or an SD-ID already present; nothing changes then.
    void Add(SdElement element);

    bool IsNil() const noexcept { return elements_.empty(); }
    const std::vector<SdElement> &Elements() const noexcept { return elements_; }
    // The element with this SD-ID, or nullptr.
    const SdElement *Find(std::string_view id) const noexcept;

    // The field as written: "-" when nil.
    const std::string &Text() const noexcept { return text_; }

    // Value escaping: '"', '\' and ']' get a backslash in front.
    static void AppendEscaped(std::string &out, std::string_view value);

    bool operator==(const StructuredData &other) const { return elements_ == other.elements_; }

private:
    std::vector<SdElement> elements_;
    std::string text_ = "-";
};

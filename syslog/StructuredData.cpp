/*
 * Parses, checks and writes the STRUCTURED-DATA field. Parse and ReadReceived both run an SdReader
 * over a Cursor, strict or lenient. Parse then requires the input to end there and keeps the text
 * as given. ReadReceived rebuilds the text with CanonicalText and hands back where reading
 * stopped. Add checks an element with NameProblem, EnterpriseIdProblem and the same duplicate rule
 * the reader applies, then appends the element's written form to text_.
 */
#include "syslog/StructuredData.h"

#include "syslog/Rfc5424Text.h"

#include <algorithm>

namespace {

using Rfc5424Text::Cursor;

// The 32-character limit is shared by NameProblem, used by Add, and ReadName, used while reading.
constexpr size_t kMaxSdNameLength = 32;
constexpr std::string_view kContext = "structured data";

// A byte as an error shows it: 'x' when visible, 0xNN otherwise.
std::string Shown(char c)
{
    if (Rfc5424Text::IsPrintUsAscii(c))
        return std::string("'") + c + "'";
    static constexpr char kHex[] = "0123456789ABCDEF";
    const auto byte = static_cast<unsigned char>(c);
    // The high nibble comes first, then the low one: a byte of 200 shown in hex gives 200 >> 4 =
    // 12 ('C') and 200 & 15 = 8, so "0xC8".
    return std::string("0x") + kHex[byte >> 4] + kHex[byte & 15];
}

// Why an SD-ID with an at-sign is not name@digits, or empty when it is (or
// has no at-sign).
std::string EnterpriseIdProblem(std::string_view id)
{
    // Only the first '@' is found. A later one falls into `digits` and fails the all-digits test:
    // "a@1@2" gives digits "1@2" and is rejected.
    const size_t at = id.find('@');
    if (at == std::string_view::npos)
        return {};
    const std::string_view digits = id.substr(at + 1);
    // This rejects "@123" (no name before the sign), "name@" (no digits) and "name@12x" (a
    // non-digit).
    if (at == 0 || digits.empty() || !std::all_of(digits.begin(), digits.end(), Rfc5424Text::IsDigit))
        return "SD-ID \"" + std::string(id) + "\" must be name@digits (a private enterprise number after '@')";
    return {};
}

// Why a name is no valid SD-ID or PARAM-NAME, or empty when it is.
std::string NameProblem(std::string_view kind, std::string_view name)
{
    // The checks run in order: empty, then too long, then the first bad character, whose offset is
    // counted within the name.
    if (name.empty())
        return std::string(kind) + " is empty";
    if (name.size() > kMaxSdNameLength)
        return std::string(kind) + " is longer than 32 characters";
    for (size_t i = 0; i < name.size(); ++i) {
        if (!Rfc5424Text::IsSdNameChar(name[i]))
            return std::string(kind) + " has the character " + Shown(name[i]) + ", which is not allowed, at offset " +
                   std::to_string(i);
    }
    return {};
}

// Writes the canonical form of an element. The SD-ID and names go out as they are, and only values
// are escaped: id "ex@1" with a="x]" becomes [ex@1 a="x\]"].
void AppendElement(std::string &out, const SdElement &element)
{
    out.push_back('[');
    out.append(element.id);
    for (const SdParam &param : element.params) {
        out.push_back(' ');
        out.append(param.name);
        out.append("=\"");
        StructuredData::AppendEscaped(out, param.value);
        out.push_back('"');
    }
    out.push_back(']');
}

// Reads elements from a cursor, strictly (as a sender writes them) or
// leniently (as a receiver must take them).
class SdReader {
public:
    // The reader moves the caller's cursor, so the cursor must outlive it, and the caller reads
    // the stop position from it afterwards.
    SdReader(Cursor &cursor, bool strict) : cursor_(cursor), strict_(strict) {}

    // "-" or one or more elements; stops after the last ']'.
    std::vector<SdElement> Read()
    {
        std::vector<SdElement> elements;
        // Empty input is an error, not nil; nil must be written "-".
        if (cursor_.AtEnd())
            cursor_.Fail("missing; expected '[' or '-' for none");
        // Only the '-' itself is consumed. What follows is the caller's concern: Parse rejects it,
        // while ReadReceived returns the position before it.
        if (cursor_.Peek() == '-') {
            cursor_.Advance();
            return elements;
        }
        do {
            ReadElement(elements);
        } while (!cursor_.AtEnd() && cursor_.Peek() == '[');
        return elements;
    }

private:
    void ReadElement(std::vector<SdElement> &elements)
    {
        // The element's '[' is remembered so that a duplicate SD-ID is reported at the element's
        // start.
        const size_t start = cursor_.Position();
        cursor_.Expect('[', "'[' to start an element");
        SdElement element;
        const size_t idStart = cursor_.Position();
        element.id = ReadName("SD-ID");
        // ReadName has already checked the characters and the length. The '@' form is checked
        // here, with the error placed at the SD-ID's first byte rather than where the cursor
        // stopped.
        if (const std::string problem = EnterpriseIdProblem(element.id); !problem.empty())
            cursor_.Fail(problem, idStart);
        for (;;) {
            if (cursor_.AtEnd())
                cursor_.Fail("missing ']'");
            const char c = cursor_.Peek();
            if (c == ']')
                break;
            // Exactly one space goes before each parameter. With two spaces, ReadParam meets the
            // second one and ReadName fails with "is empty or starts with ' '".
            if (c != ' ')
                cursor_.Fail("expected ' ' or ']' but found " + Shown(c));
            cursor_.Advance();
            element.params.push_back(ReadParam());
        }
        cursor_.Advance(); // the ']'
        // The duplicate test runs only after the whole element has been read, so syntax errors
        // inside it are reported first. Only SD-IDs are compared; PARAM-NAMEs may repeat within an
        // element.
        const bool duplicate = std::any_of(elements.begin(), elements.end(),
                                           [&](const SdElement &earlier) { return earlier.id == element.id; });
        if (duplicate)
            cursor_.Fail("SD-ID \"" + element.id + "\" appears more than once", start);
        elements.push_back(std::move(element));
    }

    std::string ReadName(std::string_view kind)
    {
        const size_t start = cursor_.Position();
        // The name stops at the first byte that is not a name character. The caller decides
        // whether that byte is allowed there.
        while (!cursor_.AtEnd() && Rfc5424Text::IsSdNameChar(cursor_.Peek()))
            cursor_.Advance();
        const size_t length = cursor_.Position() - start;
        if (length == 0) {
            if (cursor_.AtEnd())
                cursor_.Fail(std::string(kind) + " is missing");
            cursor_.Fail(std::string(kind) + " is empty or starts with " + Shown(cursor_.Peek()));
        }
        // A 33-character name is read in full and then rejected, with the offset set at its first
        // byte.
        if (length > kMaxSdNameLength)
            cursor_.Fail(std::string(kind) + " is longer than 32 characters", start);
        return std::string(cursor_.Text().substr(start, length));
    }

    SdParam ReadParam()
    {
        SdParam param;
        param.name = ReadName("PARAM-NAME");
        if (cursor_.AtEnd())
            cursor_.Fail("missing '=' after PARAM-NAME");
        if (cursor_.Peek() != '=')
            cursor_.Fail("expected '=' after PARAM-NAME but found " + Shown(cursor_.Peek()));
        cursor_.Advance();
        // The opening quote must come straight after '='; no blanks are allowed around it.
        cursor_.Expect('"', "'\"' to open PARAM-VALUE");
        param.value = ReadValue();
        return param;
    }

    // The value up to its closing quote, unescaped; the cursor ends past the quote.
    std::string ReadValue()
    {
        // `start` is the first byte inside the quotes. It is kept for the raw UTF-8 check and its
        // error offset.
        const size_t start = cursor_.Position();
        std::string value;
        for (;;) {
            if (cursor_.AtEnd())
                cursor_.Fail("missing '\"' to close the PARAM-VALUE");
            const char c = cursor_.Peek();
            if (c == '"')
                break;
            if (c == '\\') {
                cursor_.Advance();
                if (cursor_.AtEnd())
                    cursor_.Fail("missing '\"' to close the PARAM-VALUE");
                const char escaped = cursor_.Peek();
                // A recognised escape keeps only the escaped byte: the raw text a\"b gives the
                // value a"b.
                if (escaped == '"' || escaped == '\\' || escaped == ']') {
                    value.push_back(escaped);
                    cursor_.Advance();
                    continue;
                }
                // The strict error points back at the backslash, one byte before the cursor.
                if (strict_)
                    cursor_.Fail("backslash before " + Shown(escaped) + "; only '\"', '\\' and ']' may be escaped",
                                 cursor_.Position() - 1);
                // The lenient path does not advance past the byte after the backslash. The next
                // pass of the loop takes that byte as usual, so a raw \n stays the two bytes '\'
                // and 'n'.
                value.push_back('\\'); // kept as an ordinary character, as is the one after it
                continue;
            }
            // In lenient reading an unescaped ']' is part of the value, because only '"' ends it.
            if (c == ']' && strict_)
                cursor_.Fail("']' in PARAM-VALUE must be escaped as \\]");
            value.push_back(c);
            cursor_.Advance();
        }
        // Escapes are ASCII, so the raw bytes are valid UTF-8 exactly when the value is.
        const std::string_view raw = cursor_.Text().substr(start, cursor_.Position() - start);
        // The bad offset is relative to `raw`. Adding `start` places it in the cursor's text.
        if (const size_t bad = Rfc5424Text::FirstInvalidUtf8(raw); bad != std::string_view::npos)
            cursor_.Fail("PARAM-VALUE is not valid UTF-8", start + bad);
        cursor_.Advance(); // the closing quote
        return value;
    }

    Cursor &cursor_;
    bool strict_;
};

// Builds the canonical form, "-" when there are no elements. A leniently read value such as \x,
// kept as the bytes '\' and 'x', is written back as \\x.
std::string CanonicalText(const std::vector<SdElement> &elements)
{
    if (elements.empty())
        return std::string(Rfc5424Text::kNil);
    std::string text;
    for (const SdElement &element : elements)
        AppendElement(text, element);
    return text;
}

} // namespace

StructuredData StructuredData::Parse(std::string_view text)
{
    Cursor cursor(text, kContext);
    StructuredData data;
    data.elements_ = SdReader(cursor, true).Read();
    // After Read stops, anything left is an error. A space gets its own message because elements
    // must follow one another directly.
    if (!cursor.AtEnd()) {
        if (cursor.Peek() == ' ')
            cursor.Fail("unexpected ' ' (elements follow one another without spaces)");
        // The message names what the stray byte followed: "-x" gives "unexpected 'x' after the
        // '-'".
        cursor.Fail("unexpected " + Shown(cursor.Peek()) + " after the " +
                    (data.elements_.empty() ? std::string("'-'") : std::string("last ']'")));
    }
    // The text is stored only once every check has passed.
    data.text_ = std::string(text);
    return data;
}

StructuredData StructuredData::ReadReceived(std::string_view message, size_t &position)
{
    Cursor cursor(message, "RFC 5424 message: structured data");
    // Starting the cursor inside the whole message makes error offsets count from the message
    // start.
    cursor.Advance(position);
    StructuredData data;
    data.elements_ = SdReader(cursor, false).Read();
    data.text_ = CanonicalText(data.elements_);
    // `position` changes only on success; it ends after the '-' or the last ']'.
    position = cursor.Position();
    return data;
}

void StructuredData::Add(SdElement element)
{
    // There is no text to point into here, so errors are thrown directly. Every check runs before
    // anything is changed, so a failure leaves the object as it was.
    const auto fail = [](const std::string &problem) { throw EInvalidRfc5424Message("structured data: " + problem); };
    if (std::string problem = NameProblem("SD-ID", element.id); !problem.empty())
        fail(problem);
    if (std::string problem = EnterpriseIdProblem(element.id); !problem.empty())
        fail(problem);
    if (Find(element.id))
        fail("SD-ID \"" + element.id + "\" appears more than once");
    for (const SdParam &param : element.params) {
        if (std::string problem = NameProblem("PARAM-NAME", param.name); !problem.empty())
            fail(problem + " (in element \"" + element.id + "\")");
        if (const size_t bad = Rfc5424Text::FirstInvalidUtf8(param.value); bad != std::string_view::npos)
            fail("value of PARAM-NAME \"" + param.name + "\" is not valid UTF-8 at offset " + std::to_string(bad));
    }
    // Nil text is "-", which must be dropped before the first element is appended; otherwise the
    // result would be "-[...]".
    if (elements_.empty())
        text_.clear();
    AppendElement(text_, element);
    elements_.push_back(std::move(element));
}

const SdElement *StructuredData::Find(std::string_view id) const noexcept
{
    // A linear search that returns the first match. Add and the reader both keep SD-IDs unique, so
    // there is at most one.
    const auto found =
        std::find_if(elements_.begin(), elements_.end(), [&](const SdElement &element) { return element.id == id; });
    return found == elements_.end() ? nullptr : &*found;
}

void StructuredData::AppendEscaped(std::string &out, std::string_view value)
{
    // Each '"', '\' or ']' gets a backslash before it: a"b] becomes a\"b\].
    for (const char c : value) {
        if (c == '"' || c == '\\' || c == ']')
            out.push_back('\\');
        out.push_back(c);
    }
}

/*
 * Turns the XML component's result codes into short texts and remembers, separately for each
 * thread, where the latest noted parse failure was. XmlNoteParseError has to run on the same
 * thread before XmlErrorText, because a line and column are added only when the code asked about
 * is the one noted last. A parse code is XML_E_PARSE plus a fault number, and that number picks
 * the sentence; other codes have a fixed text or are shown in hexadecimal.
 */
#include "media/XmlParseError.h"
#include "media/XmlResult.h"

namespace {
constexpr size_t kMaxText = 200;

struct ParseErrorPlace
{
    // XML_OK is not a parse code, so until a failure is noted no parse text gets a place.
    XmlResult code = XML_OK;
    long line = 0;
    long column = 0;
};

thread_local ParseErrorPlace t_lastParseError;

// Returns string literals and never null, so the result can go straight into a %s format. A fault
// number without its own case, such as 17, takes the default text.
const char* ParseFaultText(long fault)
{
    switch (fault) {
    case XML_PARSE_INTERNAL: return "internal parser error";
    case XML_PARSE_UNRECOGNIZED_TAG: return "a tag is not recognised";
    case XML_PARSE_BAD_PI: return "a processing instruction or declaration is malformed";
    case XML_PARSE_BAD_COMMENT: return "a comment is malformed";
    case XML_PARSE_BAD_CDATA: return "a CDATA section is malformed";
    case XML_PARSE_BAD_DOCTYPE: return "the document type declaration is malformed";
    case XML_PARSE_BAD_PCDATA: return "character data is malformed";
    case XML_PARSE_BAD_START_ELEMENT: return "a start tag is malformed";
    case XML_PARSE_BAD_ATTRIBUTE: return "an attribute is malformed";
    case XML_PARSE_BAD_END_ELEMENT: return "an end tag is malformed";
    case XML_PARSE_END_ELEMENT_MISMATCH: return "an end tag does not match its start tag";
    case XML_PARSE_APPEND_INVALID_ROOT: return "the text cannot be inserted here";
    case XML_PARSE_NO_DOCUMENT_ELEMENT: return "the text has no document element";
    case XML_PARSE_MULTIPLE_ROOTS: return "only one top-level element is allowed";
    case XML_PARSE_DUPLICATE_ATTRIBUTE: return "an element has the same attribute twice";
    case XML_PARSE_LT_IN_ATTRIBUTE: return "an attribute value contains \"<\"";
    case XML_PARSE_BAD_CHARACTER: return "the text contains a character that XML does not allow";
    default: return "the text cannot be parsed";
    }
}
} // namespace

void XmlNoteParseError(XmlResult code, long line, long column)
{
    t_lastParseError = {code, line, column};
}

// On false, line and column keep the caller's values.
bool XmlLastParseErrorPlace(XmlResult code, long& line, long& column)
{
    if (t_lastParseError.code != code)
        return false;
    line = t_lastParseError.line;
    column = t_lastParseError.column;
    return true;
}

wxString XmlErrorText(XmlResult code)
{
    wxString text;
    switch (code) {
    case XML_OK: text = "The operation completed successfully."; break;
    case XML_FALSE: text = "The XML node or attribute was not found."; break;
    case XML_E_FAIL: text = "Unspecified error."; break;
    case XML_E_NOTELEMENT: text = "The XML node is not an element."; break;
    case XML_E_NODOCUMENT: text = "The XML document does not exist."; break;
    case XML_E_OUTOFMEMORY: text = "Not enough memory to complete the operation."; break;
    case XML_E_INVALIDARG: text = "The XML node cannot be used for this operation."; break;
    case XML_E_EXPRESSION: text = "The XML selection expression is not valid."; break;
    default:
        // XML_E_PARSE + 14 gives fault 14, the mismatched end tag. XML_E_EXPRESSION lies exactly
        // 0x100 above XML_E_PARSE, just outside the range.
        if (XmlIsParseError(code)) {
            text = wxString::Format("The XML text is not well-formed: %s", ParseFaultText(code - XML_E_PARSE));
            if (t_lastParseError.code == code)
                text += wxString::Format(" (line %ld, column %ld)", t_lastParseError.line, t_lastParseError.column);
            text += ".";
        } else {
            text = wxString::Format("Unknown error 0x%08lX.", static_cast<unsigned long>(code));
        }
    }
    // Keeps the 200-character limit promised in the header, whatever the formatted parts add up
    // to.
    if (text.length() > kMaxText)
        text.Truncate(kMaxText);
    return text;
}

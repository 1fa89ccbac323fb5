// The XML component accepts only XML and writes only XML: duplicate attributes, "<" in an
// attribute value and characters XML does not allow are refused when parsing, and replaced
// when writing.
#include "media/CXmlDocument.h"
#include "media/XmlWellFormed.h"
#include "media/XmlResult.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Refused
{
    const char* name;
    std::string text;
    long fault;
};

std::string ManyAttributes(bool duplicate)
{
    std::string text = "<a";
    for (int i = 0; i < 40; ++i)
        text += " x" + std::to_string(i) + "=\"v\"";
    if (duplicate)
        text += " x17=\"w\"";
    return text + "/>";
}

class XmlRefused : public ::testing::TestWithParam<Refused>
{
};

// Each way into a document refuses the text, names the fault and leaves nothing behind.
TEST_P(XmlRefused, ByEveryParse)
{
    const Refused& r = GetParam();
    const wxString text = wxString::FromUTF8(r.text.data(), r.text.size());
    ASSERT_EQ(text.utf8_string(), r.text) << "the case must survive the conversion";
    const XmlResult expected = XML_E_PARSE + r.fault;

    CXmlDocument wide;
    EXPECT_EQ(wide.LoadXml(text), expected);
    EXPECT_TRUE(wide.IsEmpty());
    EXPECT_TRUE(XmlErrorText(expected).Contains("line ")) << XmlErrorText(expected);

    CXmlDocument bytes;
    EXPECT_EQ(bytes.LoadXmlUtf8(r.text), expected);
    EXPECT_TRUE(bytes.IsEmpty());

    CXmlDocument host;
    ASSERT_EQ(host.LoadXml("<h/>"), XML_OK);
    pugi::xml_node root;
    EXPECT_EQ(CXmlDocument::ParseInto(host.Dom().document_element(), text, root), expected);
    EXPECT_EQ(host.GetXml(), "<h/>");
}

INSTANTIATE_TEST_SUITE_P(
    Texts, XmlRefused,
    ::testing::Values(
        Refused{"DuplicateAttribute", "<a x='1' x='2'/>", XML_PARSE_DUPLICATE_ATTRIBUTE},
        Refused{"DuplicateNameDeepInTheLibrary",
                "<L><Music><Artist name=\"A\"/><Artist name=\"B\" id=\"1\" name=\"C\"/></Music></L>",
                XML_PARSE_DUPLICATE_ATTRIBUTE},
        Refused{"DuplicateAmongManyAttributes", ManyAttributes(true), XML_PARSE_DUPLICATE_ATTRIBUTE},
        Refused{"LessThanInDoubleQuotedValue", "<a x=\"1<2\"/>", XML_PARSE_LT_IN_ATTRIBUTE},
        Refused{"LessThanInSingleQuotedValue", "<a><b x='<b/>'/></a>", XML_PARSE_LT_IN_ATTRIBUTE},
        Refused{"ControlByteInText", "<a>x\x01y</a>", XML_PARSE_BAD_CHARACTER},
        Refused{"ControlByteInValue", "<a x=\"\x1f\"/>", XML_PARSE_BAD_CHARACTER},
        Refused{"ControlByteInComment", "<a><!-- \x08 --></a>", XML_PARSE_BAD_CHARACTER},
        Refused{"ReferenceToU0001", "<a>&#01;</a>", XML_PARSE_BAD_CHARACTER},
        Refused{"HexReferenceInValue", "<a x=\"&#x1F;\"/>", XML_PARSE_BAD_CHARACTER},
        Refused{"ReferenceToUFFFE", "<a>&#xFFFE;</a>", XML_PARSE_BAD_CHARACTER},
        Refused{"ReferenceToASurrogate", "<a>&#xD800;</a>", XML_PARSE_BAD_CHARACTER},
        Refused{"ReferenceBeyondUnicode", "<a>&#1114112;</a>", XML_PARSE_BAD_CHARACTER},
        Refused{"RawUFFFF", "<a>\xEF\xBF\xBF</a>", XML_PARSE_BAD_CHARACTER}),
    [](const ::testing::TestParamInfo<Refused>& info) { return std::string(info.param.name); });

// The quick look that lets most texts skip the scanner never passes one the scanner refuses,
// and passes the plain lists the server sends.
TEST_P(XmlRefused, NotPassedByTheQuickLook)
{
    EXPECT_FALSE(IsPlainXml(GetParam().text));
}

TEST(XmlQuickLook, PassesPlainTextsAndLeavesTheRestToTheScanner)
{
    struct Case
    {
        std::string text;
        bool plain;
    };
    const Case cases[] = {
        {"<ZNuItems id=\"3\"><Item id=\"0\" title=\"A &amp; B &lt;live&gt;\"/><Item id='1' title='\"x\"'/></ZNuItems>", true},
        {"<a x=\"1\" y=\"1\" X=\"1\">text\n\t<b/></a>", true},
        {"<a t=\"\xF0\x9F\x8E\xB5 \xEF\xBF\xBD \xEF\xBC\xA1\">\xE6\x97\xA5</a>", true},
        {"<a></a x='<'>", true}, // an end tag runs to its first ">", as the scanner reads it
        {ManyAttributes(false), false},
        {"<a x='1' y=\"1\" x='2'/>", false},
        {"<a><b k='v'/><c k='<'/></a>", false},
        {"<?xml version=\"1.0\"?><a/>", false},
        {"<a><!-- c --></a>", false},
        {"<a>&#65;</a>", false},
        {"<a>\xEF\xBF\xBE</a>", false},
        {"<a>\xEF\xBF", false},
        {"<a>\x01</a>", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsPlainXml(c.text), c.plain) << c.text;
        if (c.plain) {
            std::size_t offset = 0;
            EXPECT_EQ(FindUncheckedFault(c.text, offset), 0) << c.text;
        }
    }
}

// A text scanned as it arrives, cut anywhere (inside a tag, a reference, a comment, a
// multi-byte character), gives the fault at the same place as the whole text, or none.
TEST(XmlFaultScannerTest, PiecesGiveWhatTheWholeGives)
{
    const std::string texts[] = {
        "<a x='1' y=\"&#x10000;\" x='2'/>",
        "<a><!-- \xEF\xBF\xBD ok --><![CDATA[<b>]]><b y=\"1<\"/></a>",
        "<!DOCTYPE a [<!ENTITY e \">\">]><a>&#9;&#65;\xEF\xBF\xBE</a>",
        "<?p ?><a t=\"\xE6\x97\xA5\"><b/>&#xFFFF;</a>",
        "<a><b k=\"v\"/><b k=\"v\"/></a>",
    };
    for (const std::string& text : texts) {
        std::size_t wholeOffset = 0;
        const long whole = FindUncheckedFault(text, wholeOffset);
        for (std::size_t cut = 0; cut <= text.size(); ++cut) {
            XmlFaultScanner scanner;
            long fault = scanner.Scan(std::string_view(text).substr(0, cut), false);
            if (fault == 0)
                fault = scanner.Scan(text, true);
            EXPECT_EQ(fault, whole) << text << " cut at " << cut;
            if (fault != 0) {
                EXPECT_EQ(scanner.Offset(), wholeOffset) << text << " cut at " << cut;
            }
        }
    }
}

// Values without a name: not XML, and not the scanner's to judge; the parser refuses them.
TEST(XmlRefusedByTheParser, ValuesWithoutAName)
{
    for (const std::string text : {"<a \"x\" \"y\"/>", "<a b=\"1\" 'x' 'y' c='2'/>", "<a = \"x\" = \"x\"/>"}) {
        std::size_t offset = 0;
        EXPECT_EQ(FindUncheckedFault(text, offset), 0) << text;
        CXmlDocument doc;
        EXPECT_NE(doc.LoadXmlUtf8(text), XML_OK) << text;
        EXPECT_TRUE(doc.IsEmpty()) << text;
    }
}

// Close to the refused ones, but XML.
TEST(XmlAccepted, TextsThatAreXml)
{
    const std::string texts[] = {
        "<a x=\"&lt;b&gt;\" y='>'/>",
        "<a x='say \"hi\"' y=\"it's\"/>",
        "<a><!-- <x y='<'> --></a>",
        "<a><![CDATA[ <x y=\"<\"/> \x09 ]]></a>",
        "<?pi <not a tag> ?><a/>",
        "<a>&#9;&#10;&#13;&#x10000;&#xFFFD;&#x20;&amp;</a>",
        "<a x=\"1\" y=\"1\" X=\"1\"/>",
        ManyAttributes(false),
        "<a t=\"\xF0\x9F\x8E\xB5 \xEF\xBF\xBD \xEF\xBC\xA1\">\xE6\x97\xA5\xE6\x9C\xAC</a>",
    };
    for (const std::string& text : texts) {
        CXmlDocument doc;
        EXPECT_EQ(doc.LoadXmlUtf8(text), XML_OK) << text;
        EXPECT_EQ(doc.LoadXml(wxString::FromUTF8(text.data(), text.size())), XML_OK) << text;
    }
}

// Whatever a value or a text node holds, the written text parses again: tab, line feed and
// carriage return stay; every other character XML cannot hold becomes U+FFFD.
TEST(XmlWriting, CharactersXmlCannotHoldAreReplaced)
{
    CXmlDocument doc;
    ASSERT_EQ(doc.LoadXml("<Playlist><Item/></Playlist>"), XML_OK);
    pugi::xml_node item = doc.Dom().document_element().first_child();
    std::string all;
    for (char c = 1; c < 0x20; ++c)
        all += c;
    all += "\xEF\xBF\xBE|\xEF\xBF\xBF";
    // Set through the DOM directly, as a view may, not through the checked SetAttribute.
    item.append_attribute("title").set_value(all.c_str());
    item.append_child(pugi::node_pcdata).set_value(all.c_str());

    const wxString written = doc.GetXml();
    CXmlDocument back;
    ASSERT_EQ(back.LoadXml(written), XML_OK) << written.utf8_string();
    pugi::xml_node again = back.Dom().document_element().first_child();

    std::wstring expected;
    for (wchar_t c = 1; c < 0x20; ++c)
        expected += (c == '\t' || c == '\n' || c == '\r') ? c : L'\uFFFD';
    expected += L"\uFFFD|\uFFFD";
    wxString title;
    CXmlDocument::GetAttribute(again, "title", title);
    EXPECT_EQ(title.ToStdWstring(), expected);
    // In text, a carriage return is read back as a line feed, as XML wants.
    std::wstring text = expected;
    text[12] = L'\n';
    EXPECT_EQ(wxString::FromUTF8(again.text().get()).ToStdWstring(), text);
}

} // namespace

// The XML adapter: parsing and its errors, selection (with names given as data), editing across
// documents, writing, and texts that are deep or long.
#include "media/CXmlDocument.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Checks the XML adapter from outside: each group of tests loads or builds a small document, acts
// on the pugixml nodes it hands out, and compares result codes, nodes and written text. XML_FALSE
// means that nothing was found, while the XML_E codes mean a bad call, expression or text. The
// sample library here is shared by several suites, which depend on its shape: artist B occurs
// twice, album Z sits only under the second one, and one of the two servers is nested a level
// deeper. The last tests turn to text conversion, very deep trees and very long values.
const wchar_t kLibrary[] =
    L"<ZandrelMedia id=\"7\">"
    L"<Playlists><P title=\"Mix\" id=\"3\"/></Playlists>"
    L"<Music>"
    L"<Artist name=\"A\"><Album title=\"One\"><Track title=\"t1\" trk=\"1\"/></Album></Artist>"
    L"<Artist name=\"B\"><Album title=\"X\"/><Album title=\"Y\"><Track title=\"y1\" trk=\"1\"/></Album></Artist>"
    L"<Artist name=\"B\"><Album title=\"Z\"/></Artist>"
    L"</Music>"
    L"<Servers><Server address=\"h1\"/><Group><Server address=\"h2\"/></Group></Servers>"
    L"</ZandrelMedia>";

// Drops the result code, so an absent attribute and an empty one look alike here. Tests that must
// tell them apart call GetAttribute themselves.
wxString Attr(pugi::xml_node node, const char* name)
{
    wxString value;
    CXmlDocument::GetAttribute(node, name, value);
    return value;
}

// Runs `work` on a thread with a small stack, so that any recursion over a deep tree shows.
void RunOnSmallStack(const std::function<void()>& work)
{
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    // With 256 KiB for a tree of 100000 levels there are fewer than three bytes of stack for each
    // level, so one call frame per level would overflow at once.
    pthread_attr_setstacksize(&attr, 256 * 1024);
    pthread_t thread;
    auto call = [](void* arg) -> void* {
        (*static_cast<const std::function<void()>*>(arg))();
        return nullptr;
    };
    // Only the address of the caller's function object is passed on. That is enough because the
    // join below keeps this frame, and so the object, alive until the thread has ended. The cast
    // is needed because pthread takes a plain void pointer; the lambda puts the const back.
    ASSERT_EQ(0, pthread_create(&thread, &attr, call, const_cast<std::function<void()>*>(&work)));
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
}

// Builds the text in loops, not by recursion, so the depth costs no stack here. Each level adds 3
// characters going in and 4 coming out, and the leaf adds 7: 100000 levels give 700007 characters,
// within the 800000 reserved.
std::wstring Nested(int levels)
{
    std::wstring text;
    text.reserve(levels * 8);
    for (int i = 0; i < levels; ++i)
        text += L"<x>";
    text += L"<leaf/>";
    for (int i = 0; i < levels; ++i)
        text += L"</x>";
    return text;
}

TEST(CXmlDocumentTest, ParsesAndReplacesTheContent)
{
    CXmlDocument doc;
    ASSERT_EQ(XML_OK, doc.LoadXml(kLibrary));
    ASSERT_EQ(XML_OK, doc.LoadXml(L"<ZNuItems id=\"5\"><I title=\"\u00e9t\u00e9 \U0001F3B5\" id=\"0\"/></ZNuItems>"));
    pugi::xml_node root;
    ASSERT_EQ(XML_OK, doc.GetDocumentElement(root));
    EXPECT_EQ("ZNuItems", CXmlDocument::GetNodeName(root));
    // A sibling would mean that the root of the first load was kept beside the new one.
    EXPECT_FALSE(root.next_sibling());
    EXPECT_EQ(wxString(L"\u00e9t\u00e9 \U0001F3B5"), Attr(root.first_child(), "title"));
}

// One malformed text and the place its message must name. The fault is the offset added to
// XML_E_PARSE; line and column both count from 1.
struct BadText
{
    const wchar_t* text;
    long fault;
    long line;
    long column;
};

class CXmlDocumentBadTextTest : public ::testing::TestWithParam<BadText>
{
};

TEST_P(CXmlDocumentBadTextTest, FailsWithWhatAndWhereAndLeavesTheDocumentEmpty)
{
    const BadText& c = GetParam();
    CXmlDocument doc;
    // A good document goes in first, since the checks for emptiness below would prove nothing on a
    // document that never held anything.
    ASSERT_EQ(XML_OK, doc.LoadXml(kLibrary));
    XmlResult hr = doc.LoadXml(c.text);
    EXPECT_EQ(XML_E_PARSE + c.fault, hr);
    EXPECT_TRUE(doc.IsEmpty());
    pugi::xml_node node;
    EXPECT_EQ(XML_FALSE, doc.GetDocumentElement(node));
    EXPECT_EQ(XML_FALSE, doc.SelectSingleNode("*/Music", node));
    // The code holds only the kind of fault, yet the text names the line and column. The place is
    // therefore kept apart from the code, so ask for the text right after the load that failed.
    wxString text = XmlErrorText(hr);
    EXPECT_TRUE(text.Contains(wxString::Format("(line %ld, column %ld)", c.line, c.column))) << text;
    EXPECT_TRUE(text.StartsWith("The XML text is not well-formed")) << text;
}

// A mismatched end tag is reported at its name, just after the slash: in the first text that is
// character 9. In the text with three accented letters it is 17, where counting UTF-8 bytes would
// give 20. An unquoted value is reported where the quote was expected, an element left open at the
// last character, and a CR LF pair counts as one line break.
INSTANTIATE_TEST_SUITE_P(
    Texts, CXmlDocumentBadTextTest,
    ::testing::Values(BadText{L"<a><b></a>", XML_PARSE_END_ELEMENT_MISMATCH, 1, 9},
                      BadText{L"<a>\n  <b x=\"1\">\n  </c></a>", XML_PARSE_END_ELEMENT_MISMATCH, 3, 5},
                      // columns count characters, not bytes
                      BadText{L"<a t=\"\u00e9\u00e9\u00e9\"><b></a>", XML_PARSE_END_ELEMENT_MISMATCH, 1, 17},
                      BadText{L"<a x=1/>", XML_PARSE_BAD_ATTRIBUTE, 1, 6},
                      BadText{L"<a>", XML_PARSE_END_ELEMENT_MISMATCH, 1, 3},
                      BadText{L"", XML_PARSE_NO_DOCUMENT_ELEMENT, 1, 1},
                      BadText{L"<a/>\r\n<b/>", XML_PARSE_MULTIPLE_ROOTS, 2, 1}));

TEST(CXmlDocumentTest, EveryCodeHasAShortText)
{
    // The list mixes known codes with ones that have no text of their own, such as -1 and
    // XML_E_PARSE + 99; these too must give a message that is not empty and stays within 200
    // characters.
    const XmlResult codes[] = {XML_OK, XML_FALSE, XML_E_FAIL, XML_E_NOTELEMENT, XML_E_NODOCUMENT,
                               XML_E_OUTOFMEMORY, XML_E_INVALIDARG, XML_E_EXPRESSION, XML_E_PARSE + 4,
                               XML_E_PARSE + 99, 0x12345678L, -1};
    for (XmlResult code : codes) {
        wxString text = XmlErrorText(code);
        EXPECT_FALSE(text.empty()) << code;
        EXPECT_LE(text.length(), 200u) << code;
    }
    EXPECT_NE(XmlErrorText(XML_E_PARSE + XML_PARSE_BAD_ATTRIBUTE), XmlErrorText(XML_E_PARSE + XML_PARSE_BAD_COMMENT));
}

// One expression with its expected outcome. Attribute and value are looked at only when the result
// is XML_OK, so the other rows leave them blank.
struct Selection
{
    const char* expr;
    XmlResult result;
    const char* attribute; // read from the node found
    const char* value;
};

class CXmlDocumentSelectTest : public ::testing::TestWithParam<Selection>
{
};

TEST_P(CXmlDocumentSelectTest, SelectsTheFirstMatch)
{
    const Selection& c = GetParam();
    CXmlDocument doc;
    ASSERT_EQ(XML_OK, doc.LoadXml(kLibrary));
    pugi::xml_node node;
    EXPECT_EQ(c.result, doc.SelectSingleNode(c.expr, node));
    if (c.result == XML_OK)
        EXPECT_EQ(wxString(c.value), Attr(node, c.attribute));
    else
        EXPECT_FALSE(node);
}

// Expressions start at the document node, so the leading star stands for the root element whatever
// its name. The last three rows fail for different reasons: an unclosed bracket, a result that is
// a number, and a result that is an attribute. Well-formed expressions that do not yield elements
// are thus errors, not just searches without a match.
INSTANTIATE_TEST_SUITE_P(
    Expressions, CXmlDocumentSelectTest,
    ::testing::Values(Selection{"*", XML_OK, "id", "7"},
                      Selection{"*/Playlists/*", XML_OK, "title", "Mix"},
                      Selection{"*/Music/Artist[@name=\"B\"]", XML_OK, "name", "B"},
                      Selection{"*/Music/Artist[@name=\"B\"]/Album[@title =\"Y\"]", XML_OK, "title", "Y"},
                      // the second artist of that name holds the album
                      Selection{"*/Music/Artist[@name=\"B\"]/Album[@title =\"Z\"]", XML_OK, "title", "Z"},
                      Selection{"*/Music/Artist[@name=\"A\"]/Album[@title =\"One\"]/Track[@title =\"t1\"]", XML_OK,
                                "trk", "1"},
                      Selection{"//Server", XML_OK, "address", "h1"},
                      Selection{"ZNuItems", XML_FALSE, "", ""},
                      Selection{"*/Music/Artist[@name=\"C\"]", XML_FALSE, "", ""},
                      Selection{"*/Music/Artist[@name=\"B\"", XML_E_EXPRESSION, "", ""},
                      Selection{"count(*)", XML_E_EXPRESSION, "", ""},
                      Selection{"*/@id", XML_E_EXPRESSION, "", ""}));

TEST(CXmlDocumentTest, SelectsAllNodesInDocumentOrder)
{
    CXmlDocument doc;
    ASSERT_EQ(XML_OK, doc.LoadXml(kLibrary));
    std::vector<pugi::xml_node> nodes;
    ASSERT_EQ(XML_OK, doc.SelectNodes("//Server", nodes));
    ASSERT_EQ(2u, nodes.size());
    EXPECT_EQ("h1", Attr(nodes[0], "address"));
    EXPECT_EQ("h2", Attr(nodes[1], "address"));
    // The vector still holds the two servers at this point, so the check below shows that a search
    // without a match empties it.
    EXPECT_EQ(XML_FALSE, doc.SelectNodes("//Nothing", nodes));
    EXPECT_TRUE(nodes.empty());
}

// Names from the server are data: quotes and expression syntax in them select nothing else.
class CXmlDocumentNameTest : public ::testing::TestWithParam<const wchar_t*>
{
};

TEST_P(CXmlDocumentNameTest, FindsAnyNameGivenAsData)
{
    const wxString name = GetParam();
    CXmlDocument doc;
    // The decoy comes before the added artist, so a lookup that ignored the name would stop at the
    // wrong element. The mark attribute tells the two apart.
    ASSERT_EQ(XML_OK, doc.LoadXml(L"<R><Music><Artist name=\"decoy\"/></Music></R>"));
    pugi::xml_node music = doc.Dom().document_element().first_child();
    pugi::xml_node added;
    ASSERT_EQ(XML_OK, CXmlDocument::AppendElement(music, "Artist", added));
    ASSERT_EQ(XML_OK, CXmlDocument::SetAttribute(added, "name", name));
    ASSERT_EQ(XML_OK, CXmlDocument::SetAttribute(added, "mark", "it"));

    // through the written text and back, so the name has gone through escaping
    CXmlDocument reread;
    ASSERT_EQ(XML_OK, reread.LoadXml(doc.GetXml()));

    pugi::xml_node byVariable;
    // The name is bound to a variable and never becomes part of the expression. Pasted between
    // quotes, the second name of the list would close the string and add a union that searches the
    // whole document.
    ASSERT_EQ(XML_OK, reread.SelectSingleNode("*/Music/Artist[@name=$name]", {{"name", name}}, byVariable));
    EXPECT_EQ("it", Attr(byVariable, "mark"));
    pugi::xml_node byPath;
    // A step with one entry tests only the element name; a step with three also asks for an
    // attribute with exactly that value. Both ways of searching must end at the same node.
    ASSERT_EQ(XML_OK, reread.SelectPath({{"*"}, {"Music"}, {"Artist", "name", name}}, byPath));
    EXPECT_EQ(byVariable, byPath);
    pugi::xml_node other;
    // One character more must find nothing, so values are compared whole and not by their
    // beginning.
    EXPECT_EQ(XML_FALSE, reread.SelectPath({{"*"}, {"Music"}, {"Artist", "name", name + "x"}}, other));
}

INSTANTIATE_TEST_SUITE_P(Names, CXmlDocumentNameTest,
                         ::testing::Values(L"AC\"DC", L"a\"]|//*[@x=\"", L"it's", L"R&B <live>", L"",
                                           L"tab\there", L"Bj\u00f6rk \u00d8", L"$name"));

TEST(CXmlDocumentTest, SelectPathFollowsDocumentOrderLikeTheExpression)
{
    CXmlDocument doc;
    ASSERT_EQ(XML_OK, doc.LoadXml(kLibrary));
    pugi::xml_node byPath, byExpr;
    // The first artist B has albums X and Y but no Z. The search must therefore go back and try
    // the next artist B when a later step fails, instead of settling for the first match of each
    // step.
    ASSERT_EQ(XML_OK, doc.SelectPath({{"*"}, {"Music"}, {"Artist", "name", "B"}, {"Album", "title", "Z"}}, byPath));
    ASSERT_EQ(XML_OK, doc.SelectSingleNode("*/Music/Artist[@name=$a]/Album[@title=$t]", {{"a", "B"}, {"t", "Z"}}, byExpr));
    EXPECT_EQ(byExpr, byPath);
    // A path without steps is a wrong call, not a search that found nothing.
    EXPECT_EQ(XML_E_INVALIDARG, doc.SelectPath({}, byPath));
}

TEST(CXmlDocumentTest, SelectChildByAttributeFindsTheFirstMatchingElementAtAnyPlace)
{
    // enough children that a match lies at every place of a walk that reads ahead
    CXmlDocument doc;
    ASSERT_EQ(XML_OK, doc.LoadXml(L"<R>text<Album title=\"a\"/><Album n=\"1\" title=\"b\"/><Other title=\"c\"/>"
                                  L"<Album title=\"c\"/><Album title=\"\"/><Album/><Album title=\"a\"/>"
                                  L"<Album x=\"d\" title=\"e\"/><Album title=\"\u00e9\"/><Album title=\"last\"/></R>"));
    const pugi::xml_node root = doc.Dom().document_element();
    std::vector<pugi::xml_node> children;
    // The leading text counts as a child, so index 0 is the text and the first album has index 1.
    // The expected numbers below rely on this.
    CXmlDocument::GetChildNodes(root, children);
    struct Case
    {
        const char* element;
        const char* attribute;
        std::string value;
        int expected; // index among the children, -1 for none
    };
    // Title a occurs at 1 and 7, and the earlier one must win. A star and a null element name both
    // accept any element, so title c gives the Other element at 3, while asking for Album gives 4.
    // Values are UTF-8 bytes, compared whole: las does not find last, and the word text, which is
    // only element content, is not found at all.
    const Case cases[] = {
        {"Album", "title", "a", 1},  {"Album", "title", "b", 2},  {"Album", "title", "c", 4},
        {"*", "title", "c", 3},      {nullptr, "title", "c", 3},  {"Album", "title", "", 5},
        {"Album", "title", "e", 8},  {"Album", "title", "\xc3\xa9", 9}, {"Album", "title", "last", 10},
        {"Album", "n", "1", 2},      {"Album", "x", "d", 8},      {"Album", "title", "text", -1},
        {"Album", "title", "las", -1}, {"Other", "title", "a", -1}, {"Album", "none", "", -1},
    };
    for (const Case& c : cases) {
        pugi::xml_node found;
        const XmlResult hr = CXmlDocument::SelectChildByAttribute(root, c.element, c.attribute, c.value, found);
        if (c.expected < 0) {
            EXPECT_EQ(XML_FALSE, hr) << c.value;
            EXPECT_FALSE(found);
        } else {
            EXPECT_EQ(XML_OK, hr) << c.value;
            EXPECT_EQ(children[static_cast<size_t>(c.expected)], found) << c.value;
        }
    }
    // every place of a short and a long child list
    for (int count : {1, 2, 3, 5, 8, 9}) {
        std::string text = "<R>";
        for (int i = 0; i < count; ++i)
            text += "<A t=\"" + std::to_string(i) + "\"/>";
        // This load replaces the content that root and the earlier children belong to, so neither
        // may be used any more; the list is filled again before the lookups.
        ASSERT_EQ(XML_OK, doc.LoadXmlUtf8(text + "</R>"));
        CXmlDocument::GetChildNodes(doc.Dom().document_element(), children);
        for (int i = 0; i < count; ++i) {
            pugi::xml_node found;
            EXPECT_EQ(XML_OK, CXmlDocument::SelectChildByAttribute(doc.Dom().document_element(), "A", "t",
                                                                   std::to_string(i), found));
            EXPECT_EQ(children[static_cast<size_t>(i)], found) << count << " " << i;
        }
    }
}

TEST(CXmlDocumentTest, AttributesAbsentOrOnNonElements)
{
    CXmlDocument doc;
    ASSERT_EQ(XML_OK, doc.LoadXml(L"<a x=\"1\">text</a>"));
    pugi::xml_node a = doc.Dom().document_element();
    // The old value shows that a failed read clears the output and does not leave the caller with
    // what was there before.
    wxString value = "stale";
    EXPECT_EQ(XML_FALSE, CXmlDocument::GetAttribute(a, "y", value));
    EXPECT_TRUE(value.empty());
    // Three failures are kept apart: an attribute missing from an element gives XML_FALSE, a text
    // node gives XML_E_NOTELEMENT, and a null node gives XML_E_INVALIDARG.
    EXPECT_EQ(XML_E_NOTELEMENT, CXmlDocument::GetAttribute(a.first_child(), "x", value));
    EXPECT_EQ(XML_E_NOTELEMENT, CXmlDocument::SetAttribute(a.first_child(), "x", "2"));
    EXPECT_EQ(XML_E_INVALIDARG, CXmlDocument::GetAttribute(pugi::xml_node(), "x", value));
    // Setting an existing attribute changes it in place, while a new one goes after the others;
    // the written text below shows both.
    ASSERT_EQ(XML_OK, CXmlDocument::SetAttribute(a, "x", "2"));
    ASSERT_EQ(XML_OK, CXmlDocument::SetAttribute(a, "y", "3"));
    EXPECT_EQ("<a x=\"2\" y=\"3\">text</a>", doc.GetXml());
}

TEST(CXmlDocumentTest, WritesTheDocumentWithEscapedAttributeValues)
{
    CXmlDocument doc;
    ASSERT_EQ(XML_OK, doc.LoadXml("<Playlist></Playlist>"));
    pugi::xml_node list = doc.Dom().document_element();
    pugi::xml_node item;
    ASSERT_EQ(XML_OK, CXmlDocument::AppendElement(list, "Item", item));
    ASSERT_EQ(XML_OK, CXmlDocument::SetAttribute(item, "title", L"Tom & \"Jerry\" <1>"));
    ASSERT_EQ(XML_OK, CXmlDocument::SetAttribute(item, "artist", L"\u00c9dith\tP."));
    // Tabs and line feeds must be written as character references, because an XML parser turns raw
    // ones inside an attribute value into spaces and the title would not read back the same.
    ASSERT_EQ(XML_OK, CXmlDocument::SetAttribute(item, "album", "a\nb"));
    EXPECT_EQ(wxString(L"<Playlist><Item title=\"Tom &amp; &quot;Jerry&quot; &lt;1>\" "
                       L"artist=\"\u00c9dith&#09;P.\" album=\"a&#10;b\"/></Playlist>"),
              doc.GetXml());
    CXmlDocument back;
    ASSERT_EQ(XML_OK, back.LoadXml(doc.GetXml()));
    EXPECT_EQ(wxString(L"\u00c9dith\tP."), Attr(back.Dom().document_element().first_child(), "artist"));

    // characters XML cannot carry never reach the text
    wxString control = "a";
    control += wxUniChar(0x01);
    control += wxUniChar(0xFFFF);
    // U+0001 and U+FFFF each become one U+FFFD, so the value keeps its length of three characters.
    ASSERT_EQ(XML_OK, CXmlDocument::SetAttribute(item, "title", control));
    EXPECT_TRUE(doc.GetXml().Contains(wxString(L"title=\"a\uFFFD\uFFFD\""))) << doc.GetXml();
}

TEST(CXmlDocumentTest, BuildsADocumentFromNothing)
{
    CXmlDocument doc;
    pugi::xml_node root, second;
    ASSERT_EQ(XML_OK, doc.CreateDocumentElement("Playlist", root));
    // A document has a single root, so the second call is refused and the first root stays as it
    // was.
    EXPECT_EQ(XML_E_INVALIDARG, doc.CreateDocumentElement("Other", second));
    EXPECT_EQ("<Playlist/>", doc.GetXml());
}

TEST(CXmlDocumentTest, MovesNodesBetweenDocuments)
{
    CXmlDocument target, source;
    ASSERT_EQ(XML_OK, target.LoadXml(L"<R><M><A name=\"1\"/><A name=\"2\"/><A name=\"3\"/></M></R>"));
    ASSERT_EQ(XML_OK, source.LoadXml(L"<U><M><A name=\"new\"><B t=\"x\"/></A><A name=\"n2\"/></M></U>"));
    pugi::xml_node m = target.Dom().document_element().first_child();
    pugi::xml_node incoming = source.Dom().document_element().first_child().first_child();

    pugi::xml_node placed;
    // The arguments are the parent, the new node, the old node and the output. Afterwards use the
    // placed node, which is the one inside the target, and no longer the incoming handle.
    ASSERT_EQ(XML_OK, CXmlDocument::ReplaceChild(m, incoming, m.child("A").next_sibling(), placed));
    EXPECT_EQ("<R><M><A name=\"1\"/><A name=\"new\"><B t=\"x\"/></A><A name=\"3\"/></M></R>", target.GetXml());
    EXPECT_EQ(m, placed.parent());
    EXPECT_EQ("<U><M><A name=\"n2\"/></M></U>", source.GetXml()); // it left the other document

    ASSERT_EQ(XML_OK, CXmlDocument::AppendChild(m, source.Dom().document_element().first_child().first_child(), placed));
    EXPECT_EQ("n2", Attr(m.last_child(), "name"));
    EXPECT_EQ("<U><M/></U>", source.GetXml());

    // within one document a node moves; it cannot go below itself
    ASSERT_EQ(XML_OK, CXmlDocument::AppendChild(m, m.first_child(), placed));
    EXPECT_EQ("1", Attr(m.last_child(), "name"));
    // M is the parent of the node it would go under, and the document element in the next check is
    // an ancestor of M. Either move would close a loop in the tree, so both are refused.
    EXPECT_EQ(XML_E_INVALIDARG, CXmlDocument::AppendChild(m.first_child(), m, placed));
    EXPECT_EQ(XML_E_INVALIDARG, CXmlDocument::ReplaceChild(m, m.first_child(), target.Dom().document_element(), placed));

    ASSERT_EQ(XML_OK, CXmlDocument::RemoveChild(m, m.first_child()));
    // The document element is not a child of M; removal works only on a direct child of the given
    // parent.
    EXPECT_EQ(XML_E_INVALIDARG, CXmlDocument::RemoveChild(m, target.Dom().document_element()));
    ASSERT_EQ(XML_OK, CXmlDocument::RemoveChildNodes(m));
    EXPECT_FALSE(CXmlDocument::HasChildNodes(m));
    pugi::xml_node parent;
    ASSERT_EQ(XML_OK, CXmlDocument::GetParent(m, parent));
    EXPECT_EQ(target.Dom().document_element(), parent);
}

TEST(CXmlDocumentTest, ConvertsEveryLengthAndPlaceOfNonAsciiLikeWx)
{
    // the fast path takes 16 characters at a time: cover the edges of those blocks
    const wchar_t others[] = {0xE9, 0x20AC, 0x1F3B5, 0x7F, 0x80, 0x7FF, 0x800, 0xFFFF, 0x10000};
    // Lengths up to 40 cover no full block, one block and two blocks, each with tails of different
    // size. When the position equals the length, the text stays pure ASCII.
    for (size_t length = 0; length <= 40; ++length)
        for (size_t at = 0; at <= length; ++at)
            for (wchar_t other : others) {
                std::wstring w(length, L'a');
                if (at < length)
                    w[at] = other;
                const wxString text(w);
                const wxScopedCharBuffer expected = text.utf8_str();
                ASSERT_EQ(std::string(expected.data(), expected.length()), XmlToUtf8(text)) << length << " " << at;
                // U+FFFF survives this round trip. Replacing it is the work of SetAttribute, not
                // of the plain conversion.
                ASSERT_EQ(text, XmlFromUtf8(XmlToUtf8(text)));
            }
}

// A long wide text is encoded a byte a character at first and grows when it needs more: the
// value reads back whole whether the wider characters come first, last, throughout or not at all.
TEST(CXmlDocumentTest, LoadsLongTextsOfEveryWidth)
{
    // These take one, three and four bytes a character in UTF-8, so 30000 CJK characters need
    // 90000 bytes, three times a first guess of one byte each.
    const std::wstring ascii(30000, L'a'), cjk(30000, static_cast<wchar_t>(0x65E5)), emoji(9000, static_cast<wchar_t>(0x1F3B5));
    const std::wstring values[] = {ascii, cjk, emoji, ascii + cjk, cjk + ascii, ascii + L"\u00e9", std::wstring(5000, L'b') + emoji,
                                   ascii.substr(0, 16383) + cjk.substr(0, 3)};
    for (const std::wstring& value : values) {
        CXmlDocument doc;
        ASSERT_EQ(XML_OK, doc.LoadXml(wxString(L"<a v=\"" + value + L"\"/>"))) << value.size();
        // Comparing inside EXPECT_TRUE keeps a failure from printing two values of many thousand
        // characters.
        EXPECT_TRUE(Attr(doc.Dom().document_element(), "v") == wxString(value)) << value.size();
    }
}

TEST(CXmlDocumentTest, ParsesATextIntoAnElementOfTheDocument)
{
    CXmlDocument doc;
    ASSERT_EQ(XML_OK, doc.LoadXml("<R><M/><Hold/></R>"));
    pugi::xml_node hold = doc.Dom().document_element().child("Hold");
    pugi::xml_node root;
    // Both failures must leave the holding element without children, even though the second text
    // has a complete first element before the fault.
    EXPECT_EQ(XML_E_PARSE + XML_PARSE_END_ELEMENT_MISMATCH, CXmlDocument::ParseInto(hold, "<U><A></U>", root));
    EXPECT_EQ(XML_E_PARSE + XML_PARSE_MULTIPLE_ROOTS, CXmlDocument::ParseInto(hold, "<U/><V/>", root));
    EXPECT_FALSE(CXmlDocument::HasChildNodes(hold));
    ASSERT_EQ(XML_OK, CXmlDocument::ParseInto(hold, L"<U><A n=\"\u00e9\"/></U>", root));
    EXPECT_EQ("U", CXmlDocument::GetNodeName(root));
    pugi::xml_node moved;
    // The parsed element already belongs to this document, so its child can be moved on directly.
    // The emptied U stays under Hold until someone removes it.
    ASSERT_EQ(XML_OK, CXmlDocument::AppendChild(doc.Dom().document_element().child("M"), root.first_child(), moved));
    EXPECT_EQ(wxString(L"<R><M><A n=\"\u00e9\"/></M><Hold><U/></Hold></R>"), doc.GetXml());
}

TEST(CXmlDocumentTest, InvalidCharactersBecomeReplacementCharacters)
{
    wxString text = "<a t=\"x\"/>";
    // Six characters come before the value, so the surrogate lands in front of the x.
    text.insert(6, wxString(wchar_t(0xD800)));  // a lone surrogate from a broken wire text
    CXmlDocument doc;
    ASSERT_EQ(XML_OK, doc.LoadXml(text));
    EXPECT_EQ(wxString(L"\uFFFDx"), Attr(doc.Dom().document_element(), "t"));
    // The two bytes of an overlong form give one replacement character each, while a three-byte
    // sequence cut short after two gives a single one for both.
    EXPECT_EQ(wxString(L"a\uFFFD\uFFFDb\uFFFD"), XmlFromUtf8("a\xC0\xAF" "b\xE2\x82"));
    std::wstring odd(20, L'a');
    // Positions 17 and 18 lie behind the first block of 16, so the odd values, one negative and
    // one above U+10FFFF, fall to the code that handles the rest.
    odd[17] = static_cast<wchar_t>(-5);
    odd[18] = static_cast<wchar_t>(0x110000);
    EXPECT_EQ(std::string(17, 'a') + "\xEF\xBF\xBD\xEF\xBF\xBD" + "a", XmlToUtf8(wxString(odd)));
}

TEST(CXmlDocumentTest, DeeplyNestedTextIsParsedSearchedWrittenAndFreed)
{
    const int levels = 100000;
    const std::wstring text = Nested(levels);
    auto doc = std::make_unique<CXmlDocument>();
    ASSERT_EQ(XML_OK, doc->LoadXml(text));
    pugi::xml_node leaf;
    ASSERT_EQ(XML_OK, doc->SelectSingleNode("//leaf", leaf));
    std::vector<pugi::xml_node> all;
    ASSERT_EQ(XML_OK, doc->SelectNodes("//x", all));
    EXPECT_EQ(size_t(levels), all.size());
    // Writing, moving, removing, parsing and freeing run on the small stack. The two searches
    // above are done before it, on the stack of the caller.
    RunOnSmallStack([&] {
        EXPECT_EQ(text.size(), doc->GetXml().length());
        CXmlDocument other;
        ASSERT_EQ(XML_OK, other.LoadXml("<R/>"));
        pugi::xml_node moved;
        ASSERT_EQ(XML_OK, CXmlDocument::AppendChild(other.Dom().document_element(), doc->Dom().document_element(), moved));
        EXPECT_TRUE(doc->IsEmpty());
        // The deep chain now belongs to the other document, so its nodes are freed here, still on
        // the small stack.
        ASSERT_EQ(XML_OK, CXmlDocument::RemoveChildNodes(other.Dom().document_element()));
        // Filled once more so that the reset below has a deep tree to destroy.
        ASSERT_EQ(XML_OK, doc->LoadXml(text));
        doc.reset();
    });
    // A failed ASSERT in the lambda leaves only the lambda. A null pointer here shows that it ran
    // through to its last line.
    EXPECT_FALSE(doc);
}

TEST(CXmlDocumentTest, VeryLongAttributeValues)
{
    // Four mebi-characters of two UTF-8 bytes each make a value of 8 MiB.
    const wxString longName(wxUniChar(0x00e9), 4 * 1024 * 1024);
    wxString text = "<R><Music><Artist name=\"" + longName + "\"/><Artist name=\"short\"/></Music></R>";
    CXmlDocument doc;
    ASSERT_EQ(XML_OK, doc.LoadXml(text));
    pugi::xml_node artist;
    ASSERT_EQ(XML_OK, doc.SelectPath({{"*"}, {"Music"}, {"Artist", "name", longName}}, artist));
    ASSERT_EQ(XML_OK, doc.SelectSingleNode("*/Music/Artist[@name=$n]", {{"n", longName}}, artist));
    EXPECT_EQ(longName, Attr(artist, "name"));
    EXPECT_EQ(text, doc.GetXml());
    wxString bad = "<R a=\"" + longName + "\"><b></R>";
    XmlResult hr = doc.LoadXml(bad);
    EXPECT_EQ(XML_E_PARSE + XML_PARSE_END_ELEMENT_MISMATCH, hr);
    EXPECT_LE(XmlErrorText(hr).length(), 200u);
    // The value starts after 6 characters. Its closing quote, the tag b and the start of the end
    // tag take 7 more, which puts the name R of the end tag at length + 14.
    EXPECT_TRUE(XmlErrorText(hr).Contains(wxString::Format("column %zu", longName.length() + 14)));
}

} // namespace

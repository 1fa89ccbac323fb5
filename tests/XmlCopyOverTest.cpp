// Writing a subtree over another in place: the result is exactly the source's copy, whatever
// the two trees hold, with the target's node kept.
#include "media/CXmlDocument.h"
#include "media/XmlCopyOver.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <functional>
#include <string>

namespace {

struct CopyCase
{
    const char* target; // the element between <s1/> and <s2/>
    const char* source;
};

class XmlCopyOverTest : public ::testing::TestWithParam<CopyCase>
{
};

TEST_P(XmlCopyOverTest, GivesTheSourceAtTheTargetsPlace)
{
    const CopyCase& c = GetParam();
    CXmlDocument target, source;
    ASSERT_EQ(XML_OK, target.LoadXml(wxString::FromUTF8("<R><s1/>") + wxString::FromUTF8(c.target) + "<s2 a=\"b\"/></R>"));
    ASSERT_EQ(XML_OK, source.LoadXml(wxString::FromUTF8(c.source)));
    const wxString sourceText = source.GetXml();
    const pugi::xml_node over = target.Dom().document_element().child("s1").next_sibling();
    const pugi::xml_node from = source.Dom().document_element();
    ASSERT_EQ(XML_OK, XmlCopyOver(over, from));
    EXPECT_EQ("<R><s1/>" + sourceText + "<s2 a=\"b\"/></R>", target.GetXml());
    EXPECT_EQ(over, target.Dom().document_element().child("s1").next_sibling()); // the same node
    EXPECT_EQ(sourceText, source.GetXml()); // the source is left as it was
}

const CopyCase kCases[] = {
    {"<Album title=\"A\"><Track title=\"t1\" trk=\"1\"/></Album>", "<Album title=\"A\"><Track title=\"t1\" trk=\"1\"/></Album>"},
    // values longer and shorter than the ones they replace, escapes, other scripts
    {"<A t=\"short\"><T v=\"a rather long title of a track\"/></A>",
     "<A t=\"a much longer value than the one before\"><T v=\"x\"/></A>"},
    {"<A t=\"x\"/>", "<A t=\"&amp;&quot;&lt;&gt; \xc3\xa9t\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x8e\xb5\"/>"},
    {"<A t=\"\xd0\x90\xd0\xb1\"/>", "<A t=\"\"/>"},
    // more and fewer children, at every level
    {"<A><T n=\"1\"/></A>", "<A><T n=\"1\"/><T n=\"2\"/><T n=\"3\"><X/></T></A>"},
    {"<A><T n=\"1\"/><T n=\"2\"><X><Y/></X></T><T n=\"3\"/></A>", "<A><T n=\"9\"/></A>"},
    {"<A><T/><T/></A>", "<A/>"},
    {"<A/>", "<A><B><C><D k=\"v\"/></C></B></A>"},
    {"<A><B><C><D/></C></B><E/></A>", "<A><B><C/><C2 k=\"v\"/></B></A>"},
    // nodes of other types at the same place
    {"<A>text<B/></A>", "<A><B/>text</A>"},
    {"<A><![CDATA[x]]></A>", "<A>x</A>"},
    {"<A>x<B/>y</A>", "<A><![CDATA[x]]><B/>z</A>"},
    // attributes added, removed, renamed, reordered
    {"<A a=\"1\" b=\"2\" c=\"3\"/>", "<A b=\"2\" a=\"1\"/>"},
    {"<A/>", "<A x=\"1\" y=\"\"/>"},
    {"<A x=\"1\" y=\"2\"/>", "<A/>"},
    // another element name
    {"<Album title=\"X\"/>", "<Alb title=\"X\"><T/></Alb>"},
};

INSTANTIATE_TEST_SUITE_P(Trees, XmlCopyOverTest, ::testing::ValuesIn(kCases));

TEST(XmlCopyOverTest, RefusesWhatCannotBeCopiedOver)
{
    CXmlDocument doc, other;
    ASSERT_EQ(XML_OK, doc.LoadXml("<R><A><B/></A>text</R>"));
    ASSERT_EQ(XML_OK, other.LoadXml("<R/>"));
    const pugi::xml_node root = doc.Dom().document_element(), a = root.first_child();
    EXPECT_EQ(XML_E_INVALIDARG, CXmlDocument::CopyOver(a, root.last_child()));          // another type
    EXPECT_EQ(XML_E_INVALIDARG, CXmlDocument::CopyOver(a, a.first_child()));            // below it
    EXPECT_EQ(XML_E_INVALIDARG, CXmlDocument::CopyOver(a.first_child(), a));            // above it
    EXPECT_EQ(XML_E_INVALIDARG, CXmlDocument::CopyOver(doc.Dom(), other.Dom()));        // documents
    EXPECT_EQ(XML_E_INVALIDARG, CXmlDocument::CopyOver(pugi::xml_node(), root));
    EXPECT_EQ(XML_OK, CXmlDocument::CopyOver(a, a));
    EXPECT_EQ("<R><A><B/></A>text</R>", doc.GetXml());
    // within one document, between subtrees apart
    ASSERT_EQ(XML_OK, doc.LoadXml("<R><A k=\"1\"><B/></A><C k=\"2\">t</C></R>"));
    ASSERT_EQ(XML_OK, CXmlDocument::CopyOver(doc.Dom().document_element().first_child(),
                                             doc.Dom().document_element().last_child()));
    EXPECT_EQ("<R><C k=\"2\">t</C><C k=\"2\">t</C></R>", doc.GetXml());
}

std::string Nested(int levels, const char* leaf)
{
    std::string text;
    for (int i = 0; i < levels; ++i)
        text += "<x>";
    text += leaf;
    for (int i = 0; i < levels; ++i)
        text += "</x>";
    return text;
}

TEST(XmlCopyOverTest, DeepTreesWithoutRecursion)
{
    CXmlDocument target, source;
    ASSERT_EQ(XML_OK, target.LoadXmlUtf8(Nested(60000, "<old/>")));
    ASSERT_EQ(XML_OK, source.LoadXmlUtf8(Nested(50000, "<new a=\"1\"/>") ));
    // on a small stack, so that any recursion over the depth shows
    std::function<void()> work = [&] {
        EXPECT_EQ(XML_OK, XmlCopyOver(target.Dom().document_element(), source.Dom().document_element()));
        EXPECT_EQ(source.GetXml(), target.GetXml());
    };
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, 256 * 1024);
    pthread_t thread;
    ASSERT_EQ(0, pthread_create(
                     &thread, &attr, [](void* w) -> void* { (*static_cast<std::function<void()>*>(w))(); return nullptr; },
                     &work));
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
}

} // namespace

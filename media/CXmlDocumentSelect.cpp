// CXmlDocument: selection, by the expressions of the XPath subset and by steps compared as data.
#include "media/CXmlDocument.h"

#include "media/XmlUtf8.h"

#include <cstring>
#include <new>
#include <string>

namespace {
// Serves single and multiple selection alike: callers fill exactly one of `one` and `all`, and
// `all` is dereferenced unchecked when `one` is null. pugixml reports a bad expression and lack of
// memory by exceptions, which are turned into result codes here.
XmlResult RunQuery(pugi::xml_node context, const wxString& expr, XmlVariables vars, pugi::xml_node* one,
                   std::vector<pugi::xml_node>* all)
{
    if (!context)
        return XML_E_INVALIDARG;
    try {
        // Values are bound as XPath variables, not spliced into the expression, so a name holding
        // quotes or brackets is compared as plain data. The set must outlive the query, which
        // reads it while evaluating.
        pugi::xpath_variable_set set;
        for (const auto& [name, value] : vars)
            if (!set.set(name, XmlToUtf8(value).c_str()))
                return XML_E_EXPRESSION;
        std::string text = XmlToUtf8(expr);
        pugi::xpath_query query(text.c_str(), vars.size() ? &set : nullptr);
        // A number, string or boolean expression, such as count(//Track), compiles but has no
        // nodes to hand out.
        if (query.return_type() != pugi::xpath_type_node_set)
            return XML_E_EXPRESSION;
        if (one) {
            pugi::xpath_node found = query.evaluate_node(context);
            if (found.attribute())
                return XML_E_EXPRESSION; // only element selections are used
            *one = found.node();
            return *one ? XML_OK : XML_FALSE;
        }
        pugi::xpath_node_set found = query.evaluate_node_set(context);
        // evaluate_node_set does not promise document order, so the set is sorted before it is
        // copied out.
        found.sort();
        // The old contents go only once the query has been evaluated; an expression that fails to
        // compile leaves them untouched.
        all->clear();
        all->reserve(found.size());
        for (const pugi::xpath_node& n : found) {
            if (n.attribute())
                return XML_E_EXPRESSION;
            all->push_back(n.node());
        }
        return all->empty() ? XML_FALSE : XML_OK;
    } catch (const pugi::xpath_exception&) {
        return XML_E_EXPRESSION;
    } catch (const std::bad_alloc&) {
        return XML_E_OUTOFMEMORY;
    }
}

bool StepMatches(pugi::xml_node child, const XmlStep& step, const std::string& value)
{
    if (child.type() != pugi::node_element)
        return false;
    if (std::strcmp(step.element, "*") != 0 && std::strcmp(child.name(), step.element) != 0)
        return false;
    if (!step.attribute)
        return true;
    pugi::xml_attribute a = child.attribute(step.attribute);
    // pugixml gives an empty text for a missing attribute, so its presence is tested before the
    // text is compared.
    return a && std::string_view(a.value()) == value;
}

// Depth-first over the steps (not over the data), so the first hit is the first in document order.
bool WalkSteps(pugi::xml_node context, const XmlStep* step, const XmlStep* end, const std::string* value,
               pugi::xml_node& found)
{
    for (pugi::xml_node child = context.first_child(); child; child = child.next_sibling()) {
        if (!StepMatches(child, *step, *value))
            continue;
        if (step + 1 == end) {
            found = child;
            return true;
        }
        // A match that leads nowhere is not final. With the steps Artist, Album and two matching
        // artists of which only the second has an album, the first call returns false and the loop
        // goes on to the second. `step` and `value` advance together, and the recursion is as deep
        // as the steps, not the document.
        if (WalkSteps(child, step + 1, end, value + 1, found))
            return true;
    }
    return false;
}
} // namespace

// Without a context the search starts at the document node, so a relative path's first step names
// the document element itself.
XmlResult CXmlDocument::SelectSingleNode(const wxString& expr, pugi::xml_node& node) const
{
    return RunQuery(m_doc, expr, {}, &node, nullptr);
}

XmlResult CXmlDocument::SelectSingleNode(const wxString& expr, XmlVariables vars, pugi::xml_node& node) const
{
    return RunQuery(m_doc, expr, vars, &node, nullptr);
}

XmlResult CXmlDocument::SelectNodes(const wxString& expr, std::vector<pugi::xml_node>& nodes) const
{
    return RunQuery(m_doc, expr, {}, nullptr, &nodes);
}

XmlResult CXmlDocument::SelectNodes(const wxString& expr, XmlVariables vars, std::vector<pugi::xml_node>& nodes) const
{
    return RunQuery(m_doc, expr, vars, nullptr, &nodes);
}

XmlResult CXmlDocument::SelectPath(std::initializer_list<XmlStep> steps, pugi::xml_node& node) const
{
    return SelectPath(m_doc, steps, node);
}

// A relative expression starts at `context`; one beginning with / still starts at the root of its
// document.
XmlResult CXmlDocument::SelectSingleNode(pugi::xml_node context, const wxString& expr, pugi::xml_node& node)
{
    return RunQuery(context, expr, {}, &node, nullptr);
}

XmlResult CXmlDocument::SelectSingleNode(pugi::xml_node context, const wxString& expr, XmlVariables vars,
                                         pugi::xml_node& node)
{
    return RunQuery(context, expr, vars, &node, nullptr);
}

XmlResult CXmlDocument::SelectNodes(pugi::xml_node context, const wxString& expr, XmlVariables vars,
                                    std::vector<pugi::xml_node>& nodes)
{
    return RunQuery(context, expr, vars, nullptr, &nodes);
}

// Follows a chain of child steps without compiling an expression. `node` is cleared first and set
// only on a full match, so it is null with every result but XML_OK.
XmlResult CXmlDocument::SelectPath(pugi::xml_node context, std::initializer_list<XmlStep> steps, pugi::xml_node& node)
{
    node = pugi::xml_node();
    if (!context || steps.size() == 0)
        return XML_E_INVALIDARG;
    std::vector<std::string> values;
    values.reserve(steps.size());
    for (const XmlStep& step : steps) {
        if (!step.element)
            return XML_E_INVALIDARG;
        // Converted once here, not again for each child compared. A step without an attribute
        // still gets an entry, so that values[i] belongs to step i.
        values.push_back(step.attribute ? XmlToUtf8(step.value) : std::string());
    }
    return WalkSteps(context, steps.begin(), steps.end(), values.data(), node) ? XML_OK : XML_FALSE;
}

// Looks at direct children only and takes the first match in document order. `value` is compared
// as UTF-8 bytes, and a null `element` accepts every name just as "*" does.
XmlResult CXmlDocument::SelectChildByAttribute(pugi::xml_node parent, const char* element, const char* attribute,
                                               std::string_view value, pugi::xml_node& child)
{
    child = pugi::xml_node();
    if (!parent || !attribute)
        return XML_E_INVALIDARG;
    const bool anyName = !element || std::strcmp(element, "*") == 0;
    for (pugi::xml_node n = parent.first_child(); n; n = n.next_sibling()) {
        // The value first: it tells most children apart at once; text nodes have no attributes.
        pugi::xml_attribute a = n.attribute(attribute);
        if (!a || std::string_view(a.value()) != value)
            continue;
        if (n.type() == pugi::node_element && (anyName || std::strcmp(n.name(), element) == 0)) {
            child = n;
            return XML_OK;
        }
    }
    return XML_FALSE;
}


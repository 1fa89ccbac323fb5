#include "media/PugiFields.h"

namespace PugiFields {

namespace {
bool Same(const char* read, const char* api) { return read == api || (!*read && !*api); }

// Every field of every node and attribute of `node`'s subtree (flat: the probe is small).
bool Matches(pugi::xml_node node)
{
    Node n = node.internal_object();
    if (Type(n) != node.type() || !Same(Name(n), node.name()) || !Same(Value(n), node.value()) ||
        Parent(n) != node.parent().internal_object() || FirstChild(n) != node.first_child().internal_object() ||
        NextSibling(n) != node.next_sibling().internal_object() ||
        FirstAttribute(n) != node.first_attribute().internal_object())
        return false;
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        Attribute r = a.internal_object();
        if (!Same(Name(r), a.name()) || !Same(Value(r), a.value()) || Next(r) != a.next_attribute().internal_object())
            return false;
    }
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
        if (!Matches(c))
            return false;
    return true;
}

bool Check()
{
    // Each node type a walk meets, attributes with and without values, strings parsed in
    // place and strings the library allocated.
    static const char kProbe[] = "<a x=\"1\" y=\"\"><![CDATA[c]]>t<b z=\"2\"/><c/></a>";
    pugi::xml_document doc;
    if (!doc.load_string(kProbe, pugi::parse_default))
        return false;
    pugi::xml_node a = doc.first_child();
    if (!a.append_child("d").append_attribute("w").set_value("allocated") || !a.attribute("x").set_value("3"))
        return false;
    return Type(doc.internal_object()) == pugi::node_document && Matches(doc);
}
} // namespace

bool Available()
{
    static const bool available = Check();
    return available;
}

} // namespace PugiFields

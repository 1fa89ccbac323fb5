#include "link/ServerList.h"

#include "media/CXmlDocument.h"

#include <algorithm>

namespace {
constexpr char SERVER_XPATH[] = "//Server";
constexpr char ATTR_ADDRESS[] = "address";
constexpr char ATTR_ALIAS[] = "alias";
constexpr char ATTR_PREFERENCE[] = "preference";
} // namespace

ServerList ParseServerList(const wxString& text)
{
    ServerList list;
    CXmlDocument dom;
    dom.SetValidateOnParse(true);
    if (!XmlSucceeded(dom.LoadXml(text)))
        return list;
    list.parsed = true;

    std::vector<pugi::xml_node> servers;
    dom.SelectNodes(SERVER_XPATH, servers); // nothing found leaves the list empty
    for (pugi::xml_node server : servers) {
        if (server.attribute(ATTR_PREFERENCE))
            list.showServersFirst = true;
        wxString address, alias;
        if (CXmlDocument::GetAttribute(server, ATTR_ADDRESS, address) != XML_OK)
            continue;
        const bool hasAlias = CXmlDocument::GetAttribute(server, ATTR_ALIAS, alias) == XML_OK;
        list.rows.push_back({hasAlias ? alias : address, address});
    }
    // Each row goes in at the top of the list, so the rows end in reverse document order.
    std::reverse(list.rows.begin(), list.rows.end());
    return list;
}

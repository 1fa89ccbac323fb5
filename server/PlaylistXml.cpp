/*
 * Converts between playlist XML and the server's own structures with pugixml. The editor's
 * Playlist is read into items and can be written back in the same shape; ZNuItems is only written,
 * from rows of the current list. Both writers build a document in memory and leave escaping and
 * output to Write.
 */
#include "server/PlaylistXml.h"

#include "server/ServerText.h"
#include "server/TrackKey.h"

#include <pugixml.hpp>

#include <cstring>
#include <sstream>

namespace zserver {

namespace {
std::string Write(const pugi::xml_document& doc)
{
    std::ostringstream out;
    // No indentation, line breaks or XML declaration are added, so the result starts directly with
    // the root element.
    doc.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return out.str();
}
} // namespace

bool ParsePlaylistXml(const std::string& utf8, std::vector<PlaylistItem>& items, std::string& error,
                      std::size_t maxItems)
{
    // Cleared before parsing, so a failed call leaves no items from an earlier one.
    items.clear();
    pugi::xml_document doc;
    const pugi::xml_parse_result r = doc.load_buffer(utf8.data(), utf8.size(), pugi::parse_default,
                                                     pugi::encoding_utf8);
    if (!r) {
        error = std::string("The playlist is not well-formed XML (") + r.description() + ")";
        return false;
    }
    const pugi::xml_node root = doc.document_element();
    // The comparison is exact: a root named "playlist" is refused.
    if (std::strcmp(root.name(), "Playlist") != 0) {
        error = "The playlist has no Playlist element";
        return false;
    }
    for (const pugi::xml_node n : root.children()) {
        if (n.type() != pugi::node_element)
            continue;
        // Items beyond the limit are dropped without an error, and the call still succeeds.
        if (items.size() >= maxItems)
            break;
        // A missing attribute reads as an empty string in pugixml, so an item without an artist is
        // still taken.
        items.push_back({CleanText(n.attribute("title").value()), CleanText(n.attribute("artist").value()),
                         CleanText(n.attribute("album").value())});
    }
    return true;
}

std::string WritePlaylistXml(const std::vector<PlaylistItem>& items, const std::string& title, int id)
{
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("Playlist");
    // An id of 0 or less leaves out the title too, even when one was passed.
    if (id > 0) {
        root.append_attribute("id") = id;
        root.append_attribute("title") = title.c_str();
    }
    for (const PlaylistItem& it : items) {
        pugi::xml_node n = root.append_child("Item");
        n.append_attribute("title") = it.title.c_str();
        n.append_attribute("artist") = it.artist.c_str();
        n.append_attribute("album") = it.album.c_str();
    }
    return Write(doc);
}

// The entry pointers are followed without a test, so each must be non-null and stay valid during
// the call.
std::string ZNuItemsXml(const std::string& stamp, const std::vector<std::pair<int, const PlaylistEntry*>>& rows)
{
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("ZNuItems");
    root.append_attribute("id") = stamp.c_str();
    for (const auto& [index, entry] : rows) {
        pugi::xml_node n = root.append_child("Item");
        n.append_attribute("id") = index;
        // The title is the display text and the name is the bare title: artist "A" with title "T"
        // gives "A - T" here and "T" below.
        n.append_attribute("title") = entry->DisplayText().c_str();
        // What the extension channel adds; the original readers ignore it.
        n.append_attribute("name") = entry->title.c_str();
        if (!entry->artist.empty())
            n.append_attribute("artist") = entry->artist.c_str();
        if (!entry->album.empty())
            n.append_attribute("album") = entry->album.c_str();
        // Left out both for an unknown length, which is -1, and for 0.
        if (entry->length > 0)
            n.append_attribute("duration") = entry->length;
        n.append_attribute("key") = TrackKey(entry->uri, entry->artist, entry->album, entry->title).c_str();
    }
    return Write(doc);
}

} // namespace zserver

// The server list file, "Zandrel.ini" beside the program. Despite its name it is XML: every
// `Server` element anywhere in it names one server by its `address`, shown by its `alias` when
// it has one. The program only reads it.
#pragma once

#include <wx/string.h>

#include <vector>

inline constexpr char SERVER_LIST_FILE[] = "Zandrel.ini";
inline constexpr char SERVER_LIST_LOAD_ERROR[] = "Error loading server list";

struct ServerRow
{
    wxString name;    // the alias, or the address when there is no alias
    wxString address; // what the client connects to
    bool operator==(const ServerRow&) const = default;
};

struct ServerList
{
    bool parsed = false;          // the text was well-formed XML; otherwise the list is empty
    std::vector<ServerRow> rows;  // as the dialog lists them: the last element of the file first
    bool showServersFirst = false; // some `Server` element has a `preference` attribute
};

// Elements without an `address` are skipped; the name of the root element is not examined.
ServerList ParseServerList(const wxString& text);

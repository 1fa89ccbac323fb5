// The playlist texts the server reads and writes: the editor's Playlist and the ZNuItems list.
#pragma once

#include "server/PlaylistEntry.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace zserver {

// Reads `<Playlist><Item title artist album/>...</Playlist>`. Child elements of other names are
// read the same way; at most `maxItems` are taken. False with `error` when the text does not
// parse or its root is not Playlist.
bool ParsePlaylistXml(const std::string& utf8, std::vector<PlaylistItem>& items, std::string& error,
                      std::size_t maxItems);

// The same shape, written; `title` and `id` go on the root when given (the saved files).
std::string WritePlaylistXml(const std::vector<PlaylistItem>& items, const std::string& title = {}, int id = 0);

// `<ZNuItems id="stamp"><Item id="i" title="..."/>...</ZNuItems>` with the given rows, each a
// pair of its index and its entry.
std::string ZNuItemsXml(const std::string& stamp, const std::vector<std::pair<int, const PlaylistEntry*>>& rows);

} // namespace zserver

// The built-in demo library: a few hundred invented tracks, the same at every start.
#pragma once

#include "server/CServerLibrary.h"

namespace zserver {

// Artists with non-ASCII names and texts that need escaping; every fourth album is marked to
// be sent without its tracks, so that clients ask for those per artist.
CServerLibrary MakeDemoLibrary();

} // namespace zserver

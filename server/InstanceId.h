// The server's stable instance id: made once, kept in its state folder, so that a client that
// stored it finds the same server again under a new address.
#pragma once

#include <string>

namespace zserver {

// The id kept in `folder`/id (the server's state folder, DefaultStateFolder()), made (16 hexadecimal digits from the system's random source)
// and written there when missing or unreadable. Empty with `error` set when it can be neither
// read nor written.
std::string LoadOrCreateInstanceId(const std::string& folder, std::string& error);

} // namespace zserver

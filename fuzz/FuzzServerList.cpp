// Feeds arbitrary server list files ("Zandrel.ini" beside the program, written by hand or by
// other tools) to the client's reader: the bytes are decoded as the program decodes its local
// files and the list is read. Nothing may crash or hang, and a file that is not XML lists nothing.
#include "fuzz/FuzzCheck.h"
#include "base/ProgramFiles.h"
#include "link/ServerList.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const ServerList list = ParseServerList(DecodeLocalText(std::string(reinterpret_cast<const char*>(data), size)));
    Check(list.parsed || list.rows.empty());
    return 0;
}

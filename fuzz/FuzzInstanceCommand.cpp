// Feeds arbitrary bytes to the main instance's reading of a forwarded command, as any program of
// the same user may write them to the instance socket: what it reads is a number, or -1, and
// only Disconnect and auto-connect are ever passed on.
#include "fuzz/FuzzCheck.h"
#include "app/CInstanceChannel.h"
#include "base/CommandIds.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The channel reads at most 31 bytes of one connection; longer inputs see the same parse.
    const int command = ParseForwardedCommand(reinterpret_cast<const char*>(data), size);
    Check(!IsForwardableCommand(command) || command == ID_DISCONNECT || command == ID_AUTO_CONNECT);
    return 0;
}

/*
 * Posts Disconnect and auto-connect commands to a running instance, reaching that instance and the
 * clock only through the callbacks in ForwardingEnv.
 */
#include "app/Forwarding.h"

#include "base/CommandIds.h"

void RunDeviceChangeForwarding(const wxString& wholeCommandLine, const ForwardingEnv& env)
{
    if (!env.findInstance())
        return;
    if (wholeCommandLine.Contains("/REMOVE"))
        env.post(ID_DISCONNECT);
    if (wholeCommandLine.Contains("/ADD")) {
        // Looks before the first wait, so an address that is already there causes no delay.
        if (env.ownAddress().empty()) {
            for (int wait = 1; wait <= ADDRESS_WAIT_COUNT; ++wait) {
                env.sleep(ADDRESS_WAIT_MS);
                if (!env.ownAddress().empty())
                    break;
            }
        }
        env.post(ID_AUTO_CONNECT);
    }
}

void RunCableDetectForwarding(const ForwardingEnv& env)
{
    if (!env.findInstance())
        return;
    env.post(ID_DISCONNECT);
    env.sleep(CABLE_WAIT_MS);
    env.post(ID_AUTO_CONNECT);
}

/*
 * Sorts the outcome of one connect attempt into a single reason, then words that reason for the
 * user. The checks follow the order of the attempt, target, lookup, socket, so an earlier failure
 * hides whatever the later fields hold. Nothing is kept between calls: the errno has to be passed
 * again for the text of Other.
 */
#include "link/ConnectFailure.h"

#include <cerrno>
#include <cstring>

ConnectFailure DecideConnectFailure(const ConnectOutcome& o)
{
    if (!o.targetValid)
        return ConnectFailure::NotSet;
    // A lookup that failed or never ended means the name gave no address to try.
    if (!o.lookupFinished || o.lookupError != 0)
        return ConnectFailure::NameNotResolved;
    // A recorded errno outranks the timeout flag: ECONNREFUSED with timedOut set still gives
    // NothingListens. The flag counts only when socketError is 0.
    switch (o.socketError) {
    case 0:
        return o.timedOut ? ConnectFailure::NoAnswer : ConnectFailure::Other;
    case ECONNREFUSED:
        return ConnectFailure::NothingListens;
    case ETIMEDOUT:
        return ConnectFailure::NoAnswer;
    case ENETUNREACH:
    case EHOSTUNREACH:
    case ENETDOWN:
    case EHOSTDOWN:
        return ConnectFailure::Unreachable;
    default:
        return ConnectFailure::Other;
    }
}

namespace {

// Whole seconds print without a decimal: 3000 gives "3 s", 2500 gives "2.5 s".
wxString Seconds(int ms)
{
    if (ms % 1000 == 0)
        return wxString::Format("%d s", ms / 1000);
    return wxString::Format("%.1f s", ms / 1000.0);
}

} // namespace

wxString ConnectFailureText(ConnectFailure failure, const wxString& host, int port, int timeoutMs, int systemError)
{
    switch (failure) {
    case ConnectFailure::NoServerFound:
        return "No server was found on the network.";
    case ConnectFailure::NotSet:
        // The host is tested first, so an empty host with port 0 reads as no server set.
        if (host.empty())
            return "No server is set.";
        return wxString::Format("The port %d is not between 1 and 65535.", port);
    case ConnectFailure::NameNotResolved:
        return wxString::Format("The name \"%s\" does not resolve to an address.", host);
    case ConnectFailure::NothingListens:
        return wxString::Format("Nothing listens on port %d of %s.", port, host);
    case ConnectFailure::NoAnswer:
        return wxString::Format("The server did not answer within %s.", Seconds(timeoutMs));
    case ConnectFailure::Unreachable:
        return wxString::Format("The network has no way to %s.", host);
    case ConnectFailure::Other:
        break;
    }
    // Only Other gets here; strerror has no failure to describe for 0.
    if (systemError == 0)
        return "The connection could not be made.";
    return wxString::Format("The system reported: %s.", wxString::FromUTF8(std::strerror(systemError)));
}

wxString UnableToConnectText(const wxString& reason)
{
    return "Unable to connect.\n" + reason + "\n Please check the connection settings or try again.";
}

// Why a connection did not come about, in the user's words.
//
// The socket records what went wrong (the name lookup's result, the connect's error, whether
// the attempt ran out of time); DecideConnectFailure turns that into one reason and
// ConnectFailureText into the sentence the "Unable to connect" box adds.
#pragma once

#include <wx/string.h>

// What one connect attempt ended with. Lookup and socket results are the system's codes.
struct ConnectOutcome
{
    bool targetValid = true;     // a host name and a port between 1 and 65535 were given
    bool lookupFinished = false; // the name lookup ended (a dotted address needs none)
    int lookupError = 0;         // getaddrinfo's result: 0 found, else an EAI_ code
    int socketError = 0;         // the connect's errno (0: none seen)
    bool timedOut = false;       // the caller's time ran out before an answer
};

enum class ConnectFailure {
    NoServerFound,   // nothing was found on the network to connect to
    NotSet,          // no server name, or a port outside 1 to 65535
    NameNotResolved, // the name does not resolve to an address
    NothingListens,  // the host answered that nothing listens on that port
    NoAnswer,        // the host did not answer in time
    Unreachable,     // the network has no way to the host
    Other,           // any other error of the system
};

// The one reason an attempt failed.
ConnectFailure DecideConnectFailure(const ConnectOutcome& outcome);

// The sentence that names the reason: `host` and `port` as the user set them, `timeoutMs` the
// limit the attempt had, `systemError` the errno behind ConnectFailure::Other.
wxString ConnectFailureText(ConnectFailure failure, const wxString& host, int port, int timeoutMs,
                            int systemError = 0);

// The whole text of the box for a failed connect: the fixed first and last lines, the reason
// between them.
wxString UnableToConnectText(const wxString& reason);

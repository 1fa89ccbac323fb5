// A port on 127.0.0.1 where nobody listens: connecting to it is refused at once.
#pragma once

// The port stays bound (without listening) until the test process ends, so that nothing else
// on the machine, another test run included, can start listening on it meanwhile.
int ClosedPort();

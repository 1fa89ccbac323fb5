// ReconnectBackoff: the pauses between automatic tries to reconnect after a lost connection.
//
// The first try comes at once, then after 250 ms, 500 ms and 1 s, then every 1.5 s with 10 %
// jitter for as long as it takes. The pause stops growing at 1.5 s so that a server that comes
// back after any outage is reached within 2 s of its port opening; a refused try costs the
// network one packet each way.
#pragma once

#include <functional>

class ReconnectBackoff
{
public:
    static constexpr int kFirstPauseMs = 250;
    static constexpr int kLongestPauseMs = 1500;
    static constexpr double kJitter = 0.1;

    // `random` gives numbers in [0, 1); tests fix it.
    explicit ReconnectBackoff(std::function<double()> random = {});

    // The pause before the next try, in milliseconds.
    int Next();
    void Reset() { m_nTries = 0; }
    int Tries() const { return m_nTries; }

private:
    std::function<double()> m_random;
    int m_nTries = 0;
};

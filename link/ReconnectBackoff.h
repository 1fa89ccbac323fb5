// ReconnectBackoff: the pauses between automatic tries to reconnect after a lost connection.
//
// The first try comes at once, then after 250 ms, 500 ms and 1 s, then every 1.5 s with 10 %
// jitter for as long as it takes. The pause stops growing at 1.5 s so that a server that comes
// back after any outage is reached within 2 s of its port opening; a refused try costs the
// network one packet each way.
//
// A connection that is lost soon after it was made (a server that accepts and closes) counts
// as a failed try, and after three such losses the pause is at least 1 s, doubling with each
// further one up to 8 s. A connection that lasted starts everything afresh.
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

    static constexpr int kQuickLossesBeforeSlow = 3;
    static constexpr int kSlowFirstPauseMs = 1000;
    static constexpr int kSlowLongestPauseMs = 8000;

    // The pause before the next try, in milliseconds.
    int Next();
    // A connection that lasted: the next try comes at once again.
    void Reset()
    {
        m_nTries = 0;
        m_nQuickLosses = 0;
    }
    // A connection lost soon after it was made; it counts as a failed try.
    void NoteQuickLoss() { ++m_nQuickLosses; }
    int Tries() const { return m_nTries; }
    int QuickLosses() const { return m_nQuickLosses; }

private:
    int Jittered(int pauseMs);

    std::function<double()> m_random;
    int m_nTries = 0;
    int m_nQuickLosses = 0;
};

/*
 * Derives a pause from two counters, the calls to Next and the quick losses, and returns the
 * longer one.
 */
#include "link/ReconnectBackoff.h"

#include <algorithm>
#include <memory>
#include <random>

ReconnectBackoff::ReconnectBackoff(std::function<double()> random) : m_random(std::move(random))
{
    if (!m_random) {
        // Copies of the function object share this engine, so they draw from one sequence.
        auto engine = std::make_shared<std::minstd_rand>(std::random_device{}());
        m_random = [engine] { return std::uniform_real_distribution<double>(0.0, 1.0)(*engine); };
    }
}

int ReconnectBackoff::Jittered(int pauseMs)
{
    // Jitter keeps many remotes of one server from trying in step.
    const double factor = 1.0 + kJitter * (2.0 * m_random() - 1.0);
    return static_cast<int>(pauseMs * factor);
}

int ReconnectBackoff::Next()
{
    const int tries = m_nTries++;
    int pause = 0;
    if (tries > 0) {
        pause = kFirstPauseMs;
        // The second call gives 250, the third 500, the fourth 1000; the fifth reaches 2000 and
        // becomes 1500 with jitter, 1350 to 1650.
        for (int k = 1; k < tries && pause < kLongestPauseMs; ++k)
            pause *= 2;
        if (pause >= kLongestPauseMs)
            pause = Jittered(kLongestPauseMs);
    }
    if (m_nQuickLosses < kQuickLossesBeforeSlow)
        return pause;
    int slow = kSlowFirstPauseMs;
    // Three losses give 1000, four 2000, six 8000.
    for (int k = kQuickLossesBeforeSlow; k < m_nQuickLosses && slow < kSlowLongestPauseMs; ++k)
        slow *= 2;
    slow = std::min(slow, kSlowLongestPauseMs);
    // Never below the second: the jitter only lengthens it.
    slow = std::max(Jittered(slow), slow);
    return std::max(pause, slow);
}

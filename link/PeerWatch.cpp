/*
 * Acts only when the caller polls it, passing in the time: silence yields one ping request, then a
 * verdict of loss.
 */
#include "link/PeerWatch.h"

void PeerWatch::Start(Clock::time_point now)
{
    m_lastArrival = now;
    m_pingOut = false;
}

void PeerWatch::Arrived(Clock::time_point now)
{
    m_lastArrival = now;
    m_pingOut = false;
}

PeerWatch::Action PeerWatch::Check(Clock::time_point now)
{
    // Lost is returned again on later calls until Arrived or Start clears the flag.
    if (m_pingOut)
        return now - m_pingSent >= m_answer ? Action::Lost : Action::None;
    if (now - m_lastArrival < m_idle)
        return Action::None;
    m_pingOut = true;
    m_pingSent = now;
    return Action::SendPing;
}

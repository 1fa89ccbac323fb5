// PeerWatch: notices a peer that stopped answering although its connection stands (a stopped
// process: the system keeps acknowledging for it). After `idle` without anything arriving it
// asks for a ping; when nothing arrives within `answer` of that, the peer counts as lost.
// Anything that arrives counts as an answer.
#pragma once

#include <chrono>

class PeerWatch
{
public:
    using Clock = std::chrono::steady_clock;
    enum class Action { None, SendPing, Lost };

    static constexpr std::chrono::milliseconds kIdle{15000};
    static constexpr std::chrono::milliseconds kAnswer{10000};

    void SetTimings(std::chrono::milliseconds idle, std::chrono::milliseconds answer)
    {
        m_idle = idle;
        m_answer = answer;
    }
    std::chrono::milliseconds Idle() const { return m_idle; }
    std::chrono::milliseconds Answer() const { return m_answer; }

    // A new connection, or anything from the peer.
    void Start(Clock::time_point now);
    void Arrived(Clock::time_point now);
    // What is due at `now`; a SendPing is returned once, and the answer's time runs from then.
    Action Check(Clock::time_point now);
    bool PingOut() const { return m_pingOut; }

private:
    std::chrono::milliseconds m_idle = kIdle;
    std::chrono::milliseconds m_answer = kAnswer;
    Clock::time_point m_lastArrival{};
    Clock::time_point m_pingSent{};
    bool m_pingOut = false;
};

// CPlayerWorker: the record handling (CServerLogic) on a thread of its own, so that a player
// that is slow to answer (MPD busy, stopped or far away) never holds up the server's loop: the
// loop hands over each client's records and takes the answers back as they are ready. Jobs are
// handled one at a time in the order they were posted, so every client hears the changes of
// state in the same order and its answers in the order it asked. Between jobs, and at least
// every 200 ms, the player's own news and the passage of time are looked at (Tick).
#pragma once

#include "server/CServerLogic.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zserver {

struct PlayerJob
{
    enum class Kind { Connect, Record } kind = Kind::Record;
    int client = 0;
    CMsg msg;
    std::string key; // AnswerKey of the record
    bool web = false; // `client` numbers a web client
};

struct PlayerResult
{
    // 0: news for every client, from the player itself.
    int client = 0;
    bool web = false;
    bool connect = false;
    Records mine;    // for the client of the job
    Records others;  // for every other client
    std::string key;
    std::string problem;
    std::vector<std::string> notices; // lines for the server's log
};

class CPlayerWorker
{
public:
    explicit CPlayerWorker(CServerLogic& logic);
    ~CPlayerWorker();
    CPlayerWorker(const CPlayerWorker&) = delete;
    CPlayerWorker& operator=(const CPlayerWorker&) = delete;

    void Start();
    // Ends the thread after the job under way; jobs not begun are dropped.
    void Stop();

    void Post(PlayerJob job);
    // Readable while results wait to be taken.
    int Fd() const { return m_ready; }
    std::vector<PlayerResult> Take();

private:
    void Run();
    void Deliver(PlayerResult result);

    CServerLogic& m_logic;
    int m_ready = -1; // eventfd: results wait
    int m_wake = -1;  // eventfd: jobs wait, or stop
    std::mutex m_mutex;
    std::deque<PlayerJob> m_jobs;
    std::vector<PlayerResult> m_results;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace zserver

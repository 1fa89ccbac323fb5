// TestPeer: a socket peer on 127.0.0.1 that plays the server in tests.
//
// It listens on an ephemeral port, accepts one client at a time, records every byte it
// receives (on its own thread) and sends raw bytes in the chunks a test chooses. It can close
// the connection cleanly or reset it.
//
// Only the peer's own thread closes the client socket (Close and Reset ask it to; Send writes
// through a duplicate): a number closed under another thread's feet could be handed to the next
// socket the test process opens, often the client's own.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

class TestPeer
{
public:
    TestPeer();
    ~TestPeer();
    TestPeer(const TestPeer&) = delete;
    TestPeer& operator=(const TestPeer&) = delete;

    int Port() const { return m_port; }

    // Blocks (without pumping any event loop) until a client is accepted.
    bool WaitForClient(int timeoutMs = 5000);
    bool HasClient() const { return m_client.load() >= 0; }

    // Sends `bytes` in pieces of `chunk` bytes (0: one write), pausing `pauseMs` between pieces.
    bool Send(const std::vector<uint8_t>& bytes, std::size_t chunk = 0, int pauseMs = 0);

    // Closes the client connection in order (FIN) or with a reset (RST).
    void Close();
    void Reset();

    // Everything received from the current or last client.
    std::vector<uint8_t> Received() const;
    std::size_t ReceivedSize() const;
    void ClearReceived();
    // True once the client closed its side.
    bool ClientClosed() const { return m_clientClosed.load(); }

private:
    enum class Ending { None, Close, Reset };
    void AcceptLoop();
    void End(Ending how);
    void CloseClient(int fd, Ending how);

    int m_listen = -1;
    int m_wake = -1; // an eventfd that wakes the thread for an ending
    int m_port = 0;
    Ending m_ending = Ending::None; // asked for, under m_mutex
    std::atomic<int> m_client{-1};
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_clientClosed{false};
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<uint8_t> m_received;
    std::thread m_thread;
};

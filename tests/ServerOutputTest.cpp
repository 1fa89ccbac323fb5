// A client connection's output over loopback: records of its own and shared ones (the library as
// encoded once) leave in their order, byte for byte, however little the socket takes at a time;
// an answer counts as waiting exactly until its last byte has gone; a shared record is referenced
// by every connection that sends it, and let go once it has gone.
#include "server/CClientConnection.h"
#include "server/CWireBytes.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;
using zserver::CClientConnection;
using zserver::CWireBytes;

namespace {

// Small buffers in the system, so that most sends take only part of what is offered.
constexpr int kSmallBuffer = 4096;

// A connected pair on 127.0.0.1: `sender` for the connection, `reader` for the test.
bool LoopbackPair(int& sender, int& reader)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    bool ok = ::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && ::listen(listener, 1) == 0 &&
              ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len) == 0;
    reader = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ::setsockopt(reader, SOL_SOCKET, SO_RCVBUF, &kSmallBuffer, sizeof kSmallBuffer);
    ok = ok && ::connect(reader, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    sender = ok ? ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC) : -1;
    ::close(listener);
    if (sender < 0) {
        ::close(reader);
        return false;
    }
    ::setsockopt(sender, SOL_SOCKET, SO_SNDBUF, &kSmallBuffer, sizeof kSmallBuffer);
    return true;
}

Bytes RandomBytes(std::mt19937& random, std::size_t size)
{
    Bytes out(size);
    for (uint8_t& b : out)
        b = static_cast<uint8_t>(random());
    return out;
}

CWireBytes Own(const Bytes& bytes)
{
    CWireBytes out;
    out.Tail() = bytes;
    return out;
}

CWireBytes Shared(const std::shared_ptr<const Bytes>& bytes)
{
    CWireBytes out;
    out.AppendShared(bytes);
    return out;
}

// Reads what `reader` holds into `into`, at most `most` bytes; waits a little when it holds
// nothing.
void ReadSome(int reader, Bytes& into, std::size_t most)
{
    pollfd p{reader, POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0)
        return;
    uint8_t buf[65536];
    const ssize_t got = ::recv(reader, buf, std::min(most, sizeof buf), MSG_DONTWAIT);
    if (got > 0)
        into.insert(into.end(), buf, buf + got);
}

// Sends and reads in small, uneven slices until everything queued has arrived.
Bytes SendAndRead(CClientConnection& connection, int reader, std::size_t expected,
                  const std::function<void(std::size_t sent)>& afterFlush = {})
{
    const std::size_t flushSteps[] = {1, 7, 4093, 65536, 1u << 20};
    const std::size_t readSteps[] = {3, 1000, 50000};
    Bytes received;
    std::size_t sent = 0;
    for (int turn = 0; received.size() < expected && turn < 1000000; ++turn) {
        sent += connection.Flush(flushSteps[turn % 5]);
        if (afterFlush)
            afterFlush(sent);
        ReadSome(reader, received, readSteps[turn % 3]);
        if (!connection.Open())
            break;
    }
    return received;
}

TEST(ServerOutput, OwnAndSharedRecordsArriveByteForByteInOrder)
{
    int sender = -1, reader = -1;
    ASSERT_TRUE(LoopbackPair(sender, reader));
    CClientConnection connection(sender, 1, "test");
    std::mt19937 random(27);
    const auto library = std::make_shared<const Bytes>(RandomBytes(random, 300000));

    Bytes expected;
    struct Answer
    {
        std::string key;
        std::size_t end;
    };
    std::vector<Answer> answers;
    const auto queue = [&](CWireBytes bytes, const std::string& key) {
        for (const auto& s : bytes.Segments())
            expected.insert(expected.end(), s.Data(), s.Data() + s.Size());
        connection.Queue(std::move(bytes), key);
        if (!key.empty())
            answers.push_back({key, expected.size()});
    };
    // As the server's encoder writes them: a record, the library, a record, in one piece.
    CWireBytes mixed;
    mixed.Tail() = RandomBytes(random, 20);
    mixed.AppendShared(library);
    const Bytes after = RandomBytes(random, 33);
    mixed.Tail().insert(mixed.Tail().end(), after.begin(), after.end());
    queue(std::move(mixed), "1080");
    // News of every size, some joined behind one another, some kept apart, the library again
    // between them, more pieces than one send hands over.
    for (int i = 0; i < 150; ++i) {
        queue(Own(RandomBytes(random, 1 + random() % 6000)), i % 40 == 0 ? "800-" + std::to_string(i) : "");
        if (i % 50 == 25)
            queue(Shared(library), "");
    }
    queue(Own(RandomBytes(random, 5)), "810");
    ASSERT_EQ(connection.PendingBytes(), expected.size());

    bool accountsRight = true;
    const Bytes received = SendAndRead(connection, reader, expected.size(), [&](std::size_t sent) {
        accountsRight = accountsRight && connection.PendingBytes() == expected.size() - sent &&
                        connection.HasPending() == (sent < expected.size());
        for (const Answer& a : answers)
            accountsRight = accountsRight && connection.AnswerPending(a.key) == (sent < a.end);
    });
    EXPECT_TRUE(connection.Open()) << connection.WhyClosed();
    EXPECT_TRUE(accountsRight);
    ASSERT_EQ(received.size(), expected.size());
    EXPECT_TRUE(received == expected);
    EXPECT_FALSE(connection.HasPending());
    ::close(reader);
}

TEST(ServerOutput, ClientsShareOneLibraryAndLetItGoOnceSent)
{
    int senders[2], readers[2];
    ASSERT_TRUE(LoopbackPair(senders[0], readers[0]));
    ASSERT_TRUE(LoopbackPair(senders[1], readers[1]));
    CClientConnection a(senders[0], 1, "a"), b(senders[1], 2, "b");
    std::mt19937 random(1080);
    const auto library = std::make_shared<const Bytes>(RandomBytes(random, 200000));
    for (CClientConnection* c : {&a, &b})
        c->Queue(Shared(library), "1080");
    // Referenced by each, copied by none.
    EXPECT_EQ(library.use_count(), 3);
    EXPECT_EQ(a.PendingBytes(), library->size());

    // Part of it gone, the rest still held.
    a.Flush(1000);
    EXPECT_EQ(library.use_count(), 3);
    EXPECT_TRUE(SendAndRead(a, readers[0], library->size()) == *library);
    EXPECT_EQ(library.use_count(), 2);
    // A client that says goodbye lets go of what it was not sent.
    b.Flush(5000);
    b.DiscardPending();
    EXPECT_EQ(library.use_count(), 1);
    EXPECT_FALSE(b.AnswerPending("1080"));
    for (int fd : readers)
        ::close(fd);
}

} // namespace

// The player's status is told, not guessed: when the bridge loses MPD every client hears at
// once that the player is unavailable and why (2020), a command meanwhile hears it again, the
// server logs one line for the loss and one for the return, and when MPD answers again the
// clients are brought up to date within a second. Our client shows the status in place of
// the title. Against a private MPD.
#include "link/CServerExtensions.h"
#include "link/CZandrelDoc.h"
#include "link/DispatchDecisions.h"
#include "link/MsgCodes.h"
#include "server/CServerLogic.h"
#include "server/DemoLibrary.h"
#include "server/ServerText.h"
#include "tests/support/MpdRunner.h"
#include "tests/support/Pump.h"
#include "tests/support/RecordClient.h"
#include "tests/support/DocRig.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
using zserver::ToUtf8;

namespace {

long long Ms(Clock::duration d) { return std::chrono::duration_cast<std::chrono::milliseconds>(d).count(); }

// A simulated player that can be made unavailable, as MPD's bridge is when MPD is gone.
class AwayPlayer : public zserver::CSimBackend
{
public:
    AwayPlayer() : CSimBackend(zserver::MakeDemoLibrary(), zserver::CSavedPlaylists(), "t", 1) {}
    bool Available(std::string* reason) const override
    {
        if (reason)
            *reason = error;
        return !away;
    }
    std::vector<std::string> Extensions() const override { return {ext::kStatus}; }
    bool away = false;
    std::string error;
};

std::vector<CMsg> WithCode(const zserver::Records& records, int code)
{
    std::vector<CMsg> out;
    for (const CMsg& m : records)
        if (m.m_nCode == code)
            out.push_back(m);
    return out;
}

} // namespace

TEST(PlayerStatus, TheTextsShown)
{
    EXPECT_EQ(zserver::PlayerUnavailableText(""), "Player unavailable");
    EXPECT_EQ(zserver::PlayerUnavailableText("Connection refused\n"), "Player unavailable: Connection refused");
    const std::string longer = zserver::PlayerUnavailableText(std::string(50, 'x') + "\xC3\xA9" + std::string(50, 'y'));
    EXPECT_EQ(longer.size(), std::string("Player unavailable: ").size() + 50 + 2 + 8 + 3);
    EXPECT_EQ(longer.substr(longer.size() - 3), "...");

    EXPECT_EQ(PlayerStatusText(0, "anything"), "");
    EXPECT_EQ(PlayerStatusText(1, ""), "Player unavailable");
    EXPECT_EQ(PlayerStatusText(1, "  "), "Player unavailable");
    EXPECT_EQ(PlayerStatusText(1, "Player unavailable: gone\x01"), "Player unavailable");
    EXPECT_EQ(PlayerStatusText(1, "Player unavailable: Connection refused"), "Player unavailable: Connection refused");
}

TEST(PlayerStatus, TheLogicTellsEveryoneOnceAndTheAskerAgain)
{
    auto player = std::make_unique<AwayPlayer>();
    AwayPlayer& away = *player;
    zserver::CServerLogic logic(std::move(player), false);
    const auto now = Clock::now();
    EXPECT_TRUE(WithCode(logic.OnConnect(now), MSG_PLAYER_STATUS).empty()) << "nothing while it is there";
    EXPECT_TRUE(WithCode(logic.Tick(now), MSG_PLAYER_STATUS).empty());

    away.away = true;
    away.error = "Connection refused";
    zserver::Records news = logic.Tick(now);
    ASSERT_FALSE(news.empty());
    EXPECT_EQ(news.front().m_nCode, MSG_PLAYER_STATUS) << "told first";
    EXPECT_EQ(news.front().m_nValue1, 1);
    EXPECT_EQ(ToUtf8(news.front().m_strText1), "Player unavailable: Connection refused");
    EXPECT_EQ(logic.TakeNotices(), std::vector<std::string>{"player unavailable: Connection refused"});
    EXPECT_TRUE(WithCode(logic.Tick(now), MSG_PLAYER_STATUS).empty()) << "once";

    // A command: the asker hears it again, the others do not.
    zserver::Records others;
    const zserver::Records mine = logic.Handle(CMsg(MSG_PLAYER_COMMAND, PLAYER_PLAY, 0), now, &others);
    EXPECT_EQ(WithCode(mine, MSG_PLAYER_STATUS).size(), 1u);
    EXPECT_TRUE(WithCode(others, MSG_PLAYER_STATUS).empty());
    // A client that comes now hears it after the state.
    const zserver::Records greeting = logic.OnConnect(now);
    ASSERT_EQ(WithCode(greeting, MSG_PLAYER_STATUS).size(), 1u);
    EXPECT_EQ(greeting.back().m_nCode, MSG_PLAYER_STATUS);
    EXPECT_TRUE(logic.TakeNotices().empty());

    away.away = false;
    news = logic.Tick(now);
    const std::vector<CMsg> back = WithCode(news, MSG_PLAYER_STATUS);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].m_nValue1, 0);
    EXPECT_EQ(logic.TakeNotices(), std::vector<std::string>{"player available again"});
}

TEST(PlayerStatusMpd, EveryClientIsToldAtOnceAndSynchronisedWhenMpdIsBack)
{
    MpdRunner mpd;
    ASSERT_TRUE(mpd.Ready()) << mpd.Error();
    MpdServerProcess server(mpd.Socket());
    ASSERT_TRUE(server.Running()) << server.Output();
    RecordClient a, b;
    ASSERT_TRUE(a.Connect(server.Port()));
    ASSERT_TRUE(b.Connect(server.Port()));
    EXPECT_TRUE(a.Announcement().Has(ext::kStatus));
    CMsg m;
    mpd.Mpc({"add", "kovari"});
    mpd.Mpc({"play"});
    ASSERT_TRUE(a.WaitFor(MSG_PLAYING, m));
    ASSERT_TRUE(b.WaitFor(MSG_PLAYING, m));

    const auto stopping = Clock::now();
    mpd.Stop();
    const auto stopped = Clock::now();
    for (RecordClient* c : {&a, &b}) {
        ASSERT_TRUE(c->WaitFor(MSG_PLAYER_STATUS, m, 3000));
        EXPECT_EQ(m.m_nValue1, 1);
        EXPECT_EQ(ToUtf8(m.m_strText1).rfind("Player unavailable", 0), 0u) << ToUtf8(m.m_strText1);
    }
    // Within a second when the machine is quiet (docs/BENCHMARKS.md); generous here.
    EXPECT_LT(Clock::now() - stopped, 2s) << Ms(Clock::now() - stopping) << " ms after the stop began";
    // A button meanwhile: told again.
    ASSERT_TRUE(a.Send(CMsg(MSG_PLAYER_COMMAND, PLAYER_PLAY, 0)));
    ASSERT_TRUE(a.WaitFor(MSG_PLAYER_STATUS, m, 2000));
    EXPECT_EQ(m.m_nValue1, 1);

    ASSERT_TRUE(mpd.Start()) << mpd.Error();
    const auto answering = Clock::now();
    // The state MPD came back with, and that the player is there again, in either order.
    bool available = false, playing = false;
    while (!(available && playing) && Clock::now() - answering < 5s && a.Next(m, 5000)) {
        available = available || (m.m_nCode == MSG_PLAYER_STATUS && m.m_nValue1 == 0);
        playing = playing || m.m_nCode == MSG_PLAYING;
    }
    EXPECT_TRUE(available);
    EXPECT_TRUE(playing) << "MPD plays on after its restart";
    // Within a second of MPD answering; generous for a loaded machine.
    EXPECT_LT(Clock::now() - answering, 2s) << Ms(Clock::now() - answering) << " ms";
    ASSERT_TRUE(b.WaitFor(MSG_PLAYER_STATUS, m, 3000));
    EXPECT_EQ(m.m_nValue1, 0);

    std::string log = server.Output();
    while (const auto line = server.Process().ReadLine(300))
        log += *line + "\n";
    auto count = [&](const std::string& what) {
        std::size_t n = 0;
        for (std::size_t at = log.find(what); at != std::string::npos; at = log.find(what, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("player unavailable: "), 1u) << log;
    EXPECT_EQ(count("player available again"), 1u) << log;
}

TEST(PlayerStatusMpd, TheClientShowsItInPlaceOfTheTitle)
{
    MpdRunner mpd;
    ASSERT_TRUE(mpd.Ready()) << mpd.Error();
    mpd.Mpc({"add", "kovari"});
    mpd.Mpc({"play"});
    MpdServerProcess server(mpd.Socket());
    ASSERT_TRUE(server.Running()) << server.Output();
    DocRig rig(server.Port());
    CZandrelDoc& doc = rig.doc;
    doc.OnConnect();
    ASSERT_TRUE(doc.IsConnected());
    ASSERT_TRUE(PumpUntil([&] { return doc.HasExtension(ext::kStatus); }));
    const auto status = [&] { return rig.LastStatus(); };

    mpd.Stop();
    const auto stopped = Clock::now();
    ASSERT_TRUE(PumpUntil([&] { return status().rfind("Player unavailable", 0) == 0; }, 3000)) << status();
    EXPECT_LT(Clock::now() - stopped, 2s);
    EXPECT_EQ(doc.PlayerStatus(), wxString::FromUTF8(status()));

    ASSERT_TRUE(mpd.Start()) << mpd.Error();
    ASSERT_TRUE(PumpUntil([&] { return status().empty(); }, 5000)) << status();
    EXPECT_TRUE(doc.PlayerStatus().empty());
    EXPECT_TRUE(doc.IsConnected()) << "the client's connection was never lost";

    // Whatever the player's state, the end of the connection takes its status along.
    mpd.Stop();
    ASSERT_TRUE(PumpUntil([&] { return !doc.PlayerStatus().empty(); }, 3000));
    doc.OnDisconnect();
    EXPECT_TRUE(doc.PlayerStatus().empty());
    EXPECT_EQ(status(), "");
}

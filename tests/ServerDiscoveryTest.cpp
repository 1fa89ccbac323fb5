// What finding servers decides without a network: the announcement's TXT entries, the
// server's instance id, "This computer", and the first start's choice.
#include "app/FirstStart.h"
#include "link/CServerBrowser.h"
#include "link/CZandrelDoc.h"
#include "link/ZeroconfService.h"
#include "server/InstanceId.h"
#include "tests/support/ClosedPort.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/Pump.h"
#include "tests/support/ServerRunner.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

TEST(AnnouncementTxt, EntriesGoOutAndComeBack)
{
    // The members are filled in the order player, id, ext, web, each with a different value, so an
    // entry written from the wrong member shows in the comparison below. That comparison also
    // fixes the order of the entries.
    zeroconf::Announcement a{"mpd", "0123456789abcdef", 1, 8080};
    EXPECT_EQ(zeroconf::TxtEntries(a),
              (std::vector<std::string>{"player=mpd", "id=0123456789abcdef", "ext=1", "web=8080"}));
    a.web = 0;
    EXPECT_EQ(zeroconf::TxtEntries(a).size(), 3u) << "no web remote, no entry";
    // Parsed from texts of its own rather than from the output above, so the same mistake in
    // writing and in reading cannot cancel out.
    const zeroconf::Announcement back = zeroconf::ParseTxtEntries({"player=simulated", "id=abc", "ext=2", "web=7080"});
    EXPECT_EQ(back.player, "simulated");
    EXPECT_EQ(back.id, "abc");
    EXPECT_EQ(back.ext, 2);
    EXPECT_EQ(back.web, 7080);
    EXPECT_EQ(zeroconf::ServiceName("pc"), "Zandrel on pc");
}

TEST(AnnouncementTxt, WhatAPeerMaySendIsReadSafely)
{
    // The last entry is built with an explicit length because the literal holds a zero byte: its
    // 11 bytes are "player=", "m", the zero and "pd". Without the length the string would end
    // after "player=m".
    const zeroconf::Announcement a = zeroconf::ParseTxtEntries(
        {"", "noequals", "=x", "web=70000", "ext=-1", "ext=99999999999", "unknown=1", "id=" + std::string(300, 'x'),
         std::string("player=m\0pd", 11)});
    // 70000 lies above 65535, the highest port, and reads as 0, the value for which no web entry
    // goes out.
    EXPECT_EQ(a.web, 0);
    EXPECT_EQ(a.ext, 0);
    EXPECT_EQ(a.id.size(), 64u) << "cut";
    // Four bytes for "m", the zero and "pd": the zero byte does not end the value early.
    EXPECT_EQ(a.player.size(), 4u);
}

TEST(InstanceId, IsMadeOnceAndKept)
{
    TempDir dir;
    const std::string folder = dir / "state/zandrel-server";
    std::string error;
    // The test creates neither level of this folder, so the call has to make both before it can
    // store the id.
    const std::string id = zserver::LoadOrCreateInstanceId(folder, error);
    ASSERT_EQ(id.size(), 16u) << error;
    EXPECT_EQ(zserver::LoadOrCreateInstanceId(folder, error), id) << "kept";
    WriteFileBytes(folder + "/id", "not an id\n");
    const std::string fresh = zserver::LoadOrCreateInstanceId(folder, error);
    EXPECT_EQ(fresh.size(), 16u) << "a damaged file is replaced";
    EXPECT_NE(fresh, "not an id");
    for (const auto& e : std::filesystem::directory_iterator(folder))
        EXPECT_EQ(e.path().filename(), "id") << "no temporary file left";
    // Without a folder there is nowhere to keep an id: the failure shows as an empty id and a
    // reason in error.
    EXPECT_TRUE(zserver::LoadOrCreateInstanceId("", error).empty());
    EXPECT_FALSE(error.empty());
}

TEST(ThisComputer, IsFoundWhenAServerAnswersThere)
{
    // Held by pointer so that the server can be ended in mid-test while the browser lives on.
    auto server = std::make_unique<ServerRunner>();
    ASSERT_TRUE(server->Listening());
    const int port = server->Port();
    CServerBrowser browser;
    browser.SetLocalServer("127.0.0.1", port);
    browser.Start();
    ASSERT_TRUE(PumpUntil([&] { return browser.Found().size() == 1; }, 3000));
    const FoundServer found = browser.Found().front();
    EXPECT_EQ(found.name, kThisComputerName);
    EXPECT_EQ(found.host, "127.0.0.1");
    EXPECT_EQ(found.port, port);

    // Nothing answers there any more: looked at again, it is gone.
    server.reset();
    // The server has to be gone before this probe, or the probe would find it again and the list
    // would not empty.
    browser.ProbeLocal();
    EXPECT_TRUE(PumpUntil([&] { return browser.Found().empty(); }, 3000));

    CServerBrowser none;
    none.SetLocalServer("127.0.0.1", ClosedPort());
    none.Start();
    // A fixed wait, because the list starts out empty: waiting until it is empty would succeed at
    // once and prove nothing.
    PumpFor(200);
    EXPECT_TRUE(none.Found().empty());
}

TEST(ConnectWithoutAServer, SaysNoServerWasFound)
{
    MessageBoxRecorder boxes;
    CAppSettings app;
    app.m_strServer = "127.0.0.1";
    app.m_nPort = ClosedPort();
    // The stored address and the browser's local one both lead to closed ports, so only this flag
    // decides which reason the box gives.
    app.m_bServerUnset = true;
    CZandrelDoc doc(app);
    auto browser = std::make_unique<CServerBrowser>();
    browser->SetLocalServer("127.0.0.1", ClosedPort());
    browser->Start();
    doc.SetBrowser(std::move(browser));
    doc.OnConnect();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text,
              "Unable to connect.\nNo server was found on the network.\n Please check the connection settings or try again.");
    // Once a server is named, the reason is about that server.
    app.m_bServerUnset = false;
    // The flag was changed on app after doc was made from it, so doc has to read the caller's
    // settings, not a copy taken at construction.
    doc.OnConnect();
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_NE(boxes.boxes[1].text.find("Nothing listens on port"), wxString::npos) << boxes.boxes[1].text;
}

TEST(FirstStartDecision, OnlyWithNothingStoredAndOnlyOneServerConnects)
{
    // The one combination that counts as a first start; each line below changes a single argument
    // of it.
    EXPECT_TRUE(IsFirstStart(false, false, true));
    EXPECT_FALSE(IsFirstStart(true, false, true)) << "a server is stored";
    EXPECT_FALSE(IsFirstStart(false, true, true)) << "--server given";
    EXPECT_FALSE(IsFirstStart(false, false, false)) << "automatic connection off";
    const FoundServer a{"Zandrel on a", "10.0.0.1", 7060, "1", "simulated"};
    const FoundServer b{"Zandrel on b", "10.0.0.2", 7060, "2", "mpd"};
    EXPECT_EQ(DecideFirstStart({}), FirstStartStep::OpenSettings);
    EXPECT_EQ(DecideFirstStart({a}), FirstStartStep::ConnectToFound);
    EXPECT_EQ(DecideFirstStart({a, b}), FirstStartStep::OpenSettings);
}

} // namespace

// What plays, end to end: the real main frame on a document connected to a socket peer that
// plays a server with the extension. The cover of the playing track is asked for once, kept,
// and shown again after a restart without asking; entries without the extra attributes keep
// the row text; the cover square scales smoothly and exists only where the skin places it.
#include "link/CZandrelDoc.h"
#include "link/MsgCodes.h"
#include "link/codec/ArtParts.h"
#include "skin/CCoverArt.h"
#include "skin/MainControl.h"
#include "tests/support/ArtPictures.h"
#include "tests/support/MainFrameRig.h"
#include "tests/support/PeerRecords.h"
#include "tests/support/Pump.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPeer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>

namespace {

const wxString kList = "<ZNuItems id=\"n1\">"
                       "<Item id=\"0\" title=\"Echo - Echo Two\" name=\"Echo Two\" artist=\"Echo\" album=\"Hits\" "
                       "duration=\"200\" key=\"echo/02.flac\"/>"
                       "<Item id=\"1\" title=\"Ann - Blue\" name=\"Blue\" artist=\"Ann\" album=\"Blue\" key=\"ann/blue.flac\"/>"
                       "</ZNuItems>";

// One run of the program: the real frame, connected to its own peer, keeping its pictures in
// `cache`.
struct ProgramRun
{
    explicit ProgramRun(const std::string& cache)
    {
        rig.app.m_strServer = "127.0.0.1";
        rig.app.m_nPort = peer.Port();
        if (!rig.Build())
            return;
        rig.doc->SetArtCacheDir(cache);
        rig.doc->OnConnect();
        connected = rig.doc->IsConnected() && peer.WaitForClient();
    }
    MainControl& Transport() { return dynamic_cast<MainControl&>(rig.frame->MainControlPane()); }
    bool ShowsCover() { return Transport().GetCoverArt()->HasPicture(); }
    void Send(const std::vector<CMsg>& msgs)
    {
        std::vector<uint8_t> bytes;
        for (const CMsg& m : msgs)
            EncodeMsg(m, bytes);
        ASSERT_TRUE(peer.Send(bytes));
    }
    // The keys of the art requests the peer received so far, one entry per request.
    std::vector<wxString> ArtRequests()
    {
        std::vector<wxString> keys;
        for (const CMsg& m : PeerRecords(peer))
            if (m.m_nCode == MSG_GET_ART)
                keys.push_back(m.m_strText1);
        return keys;
    }

    TestPeer peer;
    MainFrameRig rig;
    bool connected = false;
};

} // namespace

TEST(NowPlaying, TheCoverIsAskedForOnceKeptAndShownAfterARestartWithoutAsking)
{
    TempDir cache;
    {
        ProgramRun run(cache.Path());
        ASSERT_TRUE(run.connected);
        // The playing entry is named three times while its picture is on the way.
        run.Send({CMsg(MSG_EXTENSIONS, kExtensionVersion, 0, "meta art"), CMsg(MSG_PLAYLIST_CONTENT, 0, 0, kList),
                  CMsg(MSG_CURRENT_INDEX, 0, 0), CMsg(MSG_PLAYING, 5, 200), CMsg(MSG_PLAYLIST_CONTENT, 0, 0, kList),
                  CMsg(MSG_CURRENT_INDEX, 0, 0)});
        ASSERT_TRUE(PumpUntil([&] { return !run.ArtRequests().empty(); }));
        PumpFor(200);
        EXPECT_EQ(run.ArtRequests(), std::vector<wxString>{"echo/02.flac"});
        const TrackInfo& playing = run.rig.doc->NowPlaying();
        EXPECT_EQ(playing.title, "Echo Two");
        EXPECT_EQ(playing.artist, "Echo");
        EXPECT_EQ(playing.album, "Hits");
        EXPECT_EQ(playing.duration, 200);
        EXPECT_EQ(run.Transport().GetTitle(), "Echo - Echo Two"); // the display keeps the row text
        EXPECT_FALSE(run.ShowsCover());

        run.Send(ArtAnswer("echo/02.flac", kArtTypePng, MakePng(120, 120)));
        ASSERT_TRUE(PumpUntil([&] { return run.ShowsCover(); }));
        EXPECT_TRUE(std::filesystem::is_regular_file(run.rig.doc->NowPlayingArtPath().ToStdString()));

        // The next track has none: it is asked for once, and shows nothing.
        run.Send({CMsg(MSG_CURRENT_INDEX, 1, 0)});
        ASSERT_TRUE(PumpUntil([&] { return run.ArtRequests().size() == 2; }));
        EXPECT_FALSE(run.ShowsCover());
        run.Send({CMsg(MSG_ART_MISSING, 0, 0, "ann/blue.flac"), CMsg(MSG_CURRENT_INDEX, 0, 0)});
        ASSERT_TRUE(PumpUntil([&] { return run.ShowsCover(); }));
        run.Send({CMsg(MSG_CURRENT_INDEX, 1, 0)});
        ASSERT_TRUE(PumpUntil([&] { return !run.ShowsCover(); }));
        PumpFor(100);
        EXPECT_EQ(run.ArtRequests().size(), 2u); // a missing picture is not asked for again
    }

    ProgramRun again(cache.Path());
    ASSERT_TRUE(again.connected);
    again.Send({CMsg(MSG_EXTENSIONS, kExtensionVersion, 0, "meta art"), CMsg(MSG_PLAYLIST_CONTENT, 0, 0, kList),
                CMsg(MSG_CURRENT_INDEX, 0, 0)});
    ASSERT_TRUE(PumpUntil([&] { return again.ShowsCover(); }));
    PumpFor(100);
    EXPECT_TRUE(again.ArtRequests().empty());
}

TEST(NowPlaying, EntriesWithoutTheExtraAttributesKeepTheRowText)
{
    TempDir cache;
    ProgramRun run(cache.Path());
    ASSERT_TRUE(run.connected);
    run.Send({CMsg(MSG_EXTENSIONS, kExtensionVersion, 0, "meta art"),
              CMsg(MSG_PLAYLIST_CONTENT, 0, 0, "<ZNuItems id=\"p\"><Item id=\"0\" title=\"Echo - Echo Two\"/></ZNuItems>"),
              CMsg(MSG_CURRENT_INDEX, 0, 0)});
    ASSERT_TRUE(PumpUntil([&] { return run.rig.doc->NowPlaying().title == "Echo - Echo Two"; }));
    EXPECT_EQ(run.rig.doc->NowPlaying().artist, "");
    EXPECT_EQ(run.rig.doc->NowPlaying().key, "");
    PumpFor(100);
    EXPECT_TRUE(run.ArtRequests().empty()); // nothing to ask by
    // The shipped skin places the cover square.
    EXPECT_TRUE(run.Transport().GetCoverArt()->IsShown());
}

TEST(CoverSquare, PicturesAreScaledSmoothlyAndKeepTheirProportions)
{
    // A black and white checker two pixels wide: nearest-neighbour scaling would give only black
    // and white, smooth scaling greys in between.
    wxImage checker(2, 2);
    checker.SetRGB(0, 0, 0, 0, 0);
    checker.SetRGB(1, 0, 255, 255, 255);
    checker.SetRGB(0, 1, 255, 255, 255);
    checker.SetRGB(1, 1, 0, 0, 0);
    const wxImage big = CCoverArt::FitPicture(checker, 52, 52, 0);
    std::set<int> greys;
    for (int x = 0; x < 52; ++x)
        greys.insert(big.GetRed(x, 13));
    EXPECT_GE(greys.size(), 3u);
    EXPECT_TRUE(std::any_of(greys.begin(), greys.end(), [](int v) { return v > 20 && v < 235; }));

    // A wide picture lies centred in the square, the rest in the fill colour.
    wxImage wide(40, 20);
    wide.SetRGB(wxRect(0, 0, 40, 20), 200, 0, 0);
    const wxImage fitted = CCoverArt::FitPicture(wide, 26, 26, MakeColour(1, 2, 3));
    EXPECT_EQ(fitted.GetWidth(), 26);
    EXPECT_EQ(fitted.GetRed(0, 0), 1);
    EXPECT_EQ(fitted.GetBlue(0, 0), 3);
    EXPECT_EQ(fitted.GetRed(13, 13), 200);
}

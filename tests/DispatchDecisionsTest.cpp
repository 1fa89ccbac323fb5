// The dispatch's decisions as tables of plain values.
#include "link/DispatchDecisions.h"
#include "link/PlayState.h"

#include <gtest/gtest.h>

TEST(DispatchDecisions, IncomingCodesAreExactlyTheServersNotifications)
{
    const int incoming[] = {300, 1001, 1002, 1003, 1005, 1006, 1007, 1008, 1030,
                            1040, 1060, 1070, 1080, 1090, 1095, 1096, 1097, 1098};
    for (int code : incoming)
        EXPECT_TRUE(IsIncomingCode(code)) << code;
    // Codes only the client sends, the end code and strangers are ignored.
    const int ignored[] = {0, 100, 200, 400, 500, 700, 800, 1009, 1010, 1015, 1020, 1050, 1051, 1085,
                           1004, 1099, -1, 2147483647, -2147483647 - 1};
    for (int code : ignored)
        EXPECT_FALSE(IsIncomingCode(code)) << code;
}

TEST(DispatchDecisions, StampsAskForWhatDiffers)
{
    struct Case
    {
        bool libraryDiffers;
        const char* server;
        const char* ours;
        StampsDecision expected;
    };
    const Case cases[] = {
        {false, "7", "7", {false, false, false}},
        {true, "7", "7", {false, false, true}},
        {false, "8", "7", {true, true, false}},
        {true, "8", "7", {true, true, true}},
        {false, "abc", "ABC", {true, true, false}}, // case counts
        {false, "7 ", "7", {true, true, false}},    // so does a blank
        {false, "", "1", {true, true, false}},
        {false, "", "", {false, false, false}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecideStamps(c.libraryDiffers, c.server, wxString(c.ours)), c.expected)
            << c.libraryDiffers << " '" << c.server << "' '" << c.ours << "'";
    // No stamp of ours (a list the client emptied itself) differs from any, the empty one too.
    for (const char* server : {"7", "1", ""})
        EXPECT_EQ(DecideStamps(false, server, std::nullopt), (StampsDecision{true, true, false})) << server;
}

TEST(DispatchDecisions, TitleRefreshRules)
{
    // current index: stopped, or no title before
    EXPECT_TRUE(RefreshTitleAfterCurrentIndex(PLAY_STATE_STOPPED, false));
    EXPECT_TRUE(RefreshTitleAfterCurrentIndex(PLAY_STATE_PLAYING, true));
    EXPECT_FALSE(RefreshTitleAfterCurrentIndex(PLAY_STATE_PLAYING, false));
    EXPECT_FALSE(RefreshTitleAfterCurrentIndex(PLAY_STATE_PAUSED, false));
    EXPECT_FALSE(RefreshTitleAfterCurrentIndex(2, false)); // a state the server never leaves

    // playlist content: playing a track of unknown length
    EXPECT_TRUE(TitleFromPlaylist(PLAY_STATE_PLAYING, TRACK_LENGTH_UNKNOWN));
    EXPECT_FALSE(TitleFromPlaylist(PLAY_STATE_PLAYING, 180));
    EXPECT_FALSE(TitleFromPlaylist(PLAY_STATE_PLAYING, TRACK_LENGTH_STOPPED));
    EXPECT_FALSE(TitleFromPlaylist(PLAY_STATE_PAUSED, TRACK_LENGTH_UNKNOWN));
    EXPECT_FALSE(TitleFromPlaylist(PLAY_STATE_STOPPED, TRACK_LENGTH_UNKNOWN));

    // playing: anything but a resume from pause
    EXPECT_TRUE(RefreshTitleOnPlaying(PLAY_STATE_STOPPED));
    EXPECT_TRUE(RefreshTitleOnPlaying(PLAY_STATE_PLAYING));
    EXPECT_FALSE(RefreshTitleOnPlaying(PLAY_STATE_PAUSED));
}

TEST(DispatchDecisions, SaveTextsKeepTheServersTextsVerbatim)
{
    EXPECT_EQ(PlaylistSaveFailedText("Road", "disk full"),
              wxString("ZandrelSvr was unable to save the playlist titled \"Road\"\n\nError: disk full"));
    EXPECT_EQ(PlaylistSavedText("Road"), wxString("The \"Road\" playlist has been saved"));
    // Format directives from the server are shown, never interpreted.
    EXPECT_EQ(PlaylistSavedText("100%s %d %n"), wxString("The \"100%s %d %n\" playlist has been saved"));
    EXPECT_EQ(PlaylistSaveFailedText("", ""),
              wxString("ZandrelSvr was unable to save the playlist titled \"\"\n\nError: "));
}

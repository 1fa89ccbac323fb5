// Cover art from a private MPD: pictures embedded in the files and cover files in their
// folders, sent in parts exactly as MPD holds them; a corrupt and an oversized picture pass
// the server unchanged and are refused by the client's decoding; no picture, or a file name
// MPD does not list, is answered as missing.
#include "link/ArtImage.h"
#include "link/MsgCodes.h"
#include "tests/support/ArtPictures.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/MpdRunner.h"
#include "tests/support/RecordClient.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <wx/base64.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

struct Answer
{
    int code = 0;
    std::string type;
    std::string bytes;
};

// The server's whole answer for `key`: the missing record, or the picture's parts put together.
bool AskForArt(RecordClient& client, const std::string& key, Answer& out)
{
    const wxString wkey = wxString::FromUTF8(key);
    if (!client.Send(CMsg(MSG_GET_ART, 0, 0, wkey)))
        return false;
    CMsg m;
    for (;;) {
        if (!client.Next(m))
            return false;
        if (m.m_strText1 != wkey)
            continue;
        if (m.m_nCode == MSG_ART_MISSING) {
            out.code = m.m_nCode;
            return true;
        }
        if (m.m_nCode == MSG_ART_BEGIN) {
            out.code = m.m_nCode;
            out.type = m.m_strText2.ToStdString();
            const int parts = m.m_nValue2;
            for (int i = 0; i < parts; ++i) {
                if (!client.WaitFor(MSG_ART_PART, m))
                    return false;
                const wxMemoryBuffer part = wxBase64Decode(m.m_strText2);
                out.bytes.append(static_cast<const char*>(part.GetData()), part.GetDataLen());
            }
            return true;
        }
    }
}

void Write(const fs::path& path, const std::string& bytes) { WriteFileBytes(path.string(), bytes); }

} // namespace

TEST(ServerMpdArt, PicturesOfTheFilesAndTheirFoldersArriveAsMpdHoldsThem)
{
    TempDir music;
    const fs::path root = music.Path();
    const fs::path song = fs::path(MpdRunner::TestMusic()) / "kovari" / "unnepek" / "01.flac";
    for (const char* folder : {"embedded", "folder", "corrupt", "huge", "none"}) {
        fs::create_directories(root / folder);
        fs::copy_file(song, root / folder / "song.flac");
    }
    // A picture inside the file (readpicture), and cover files beside the others (albumart).
    const std::string embedded = MakePng(300, 300);
    Write(root / "embedded.png", embedded);
    ASSERT_EQ(RunProcess({"metaflac", "--import-picture-from=" + (root / "embedded.png").string(),
                          (root / "embedded" / "song.flac").string()})
                  .exitCode,
              0);
    fs::remove(root / "embedded.png");
    const std::string jpeg = MakeJpeg(500, 500);
    Write(root / "folder" / "cover.jpg", jpeg);
    std::string corrupt = MakePng(200, 200);
    for (std::size_t i = corrupt.size() / 2; i < corrupt.size() / 2 + 32; ++i)
        corrupt[i] = static_cast<char>(corrupt[i] ^ 0x33);
    Write(root / "corrupt" / "cover.png", corrupt);
    const std::string huge = PngHeaderOnly(10000, 10000);
    Write(root / "huge" / "cover.png", huge);

    MpdRunner mpd(music.Path());
    ASSERT_TRUE(mpd.Ready()) << mpd.Error();
    MpdServerProcess server(mpd.Socket());
    ASSERT_TRUE(server.Running()) << server.Output();
    RecordClient client;
    ASSERT_TRUE(client.Connect(server.Port()));
    CMsg first;
    ASSERT_TRUE(client.Next(first));
    EXPECT_EQ(first.m_nCode, MSG_EXTENSIONS);
    EXPECT_EQ(first.m_strText1, "meta art status ping");

    Answer a;
    ASSERT_TRUE(AskForArt(client, "embedded/song.flac", a));
    EXPECT_EQ(a.code, MSG_ART_BEGIN);
    EXPECT_EQ(a.type, "image/png");
    EXPECT_EQ(a.bytes, embedded);
    EXPECT_TRUE(DecodeArt(a.bytes));

    a = {};
    ASSERT_TRUE(AskForArt(client, "folder/song.flac", a));
    EXPECT_EQ(a.type, "image/jpeg");
    EXPECT_EQ(a.bytes, jpeg);
    const std::optional<ArtPixels> scaled = DecodeArt(a.bytes);
    ASSERT_TRUE(scaled);
    EXPECT_EQ(scaled->width, 500); // within the 600 kept as it is

    for (const auto& [key, bytes] : {std::pair{"corrupt/song.flac", corrupt}, std::pair{"huge/song.flac", huge}}) {
        a = {};
        ASSERT_TRUE(AskForArt(client, key, a)) << key;
        EXPECT_EQ(a.bytes, bytes) << key;
        EXPECT_FALSE(DecodeArt(a.bytes)) << key; // the client treats it as missing
    }

    for (const char* key : {"none/song.flac", "nowhere/song.flac", "/etc/passwd", "file:///etc/hostname"}) {
        a = {};
        ASSERT_TRUE(AskForArt(client, key, a)) << key;
        EXPECT_EQ(a.code, MSG_ART_MISSING) << key;
    }

    // The queue's entries carry their file name as their key.
    mpd.Mpc({"add", "folder"});
    CMsg stamps;
    ASSERT_TRUE(client.WaitFor(MSG_STATE_STAMPS, stamps)); // the queue changed
    ASSERT_TRUE(client.Send(CMsg(MSG_GET_PLAYLIST, 0, 0)));
    CMsg list;
    ASSERT_TRUE(client.WaitFor(MSG_PLAYLIST_CONTENT, list));
    EXPECT_NE(list.m_strText1.Find("key=\"folder/song.flac\""), wxNOT_FOUND) << list.m_strText1;
    EXPECT_NE(list.m_strText1.Find("artist=\""), wxNOT_FOUND);
}

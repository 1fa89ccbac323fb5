// The slider kinds on real windows: sizes from their bitmaps, the pen, the notifications.
#include "skin/CSkinnedSlider.h"

#include "skin/SkinMessages.h"
#include "tests/support/Pump.h"
#include "tests/support/SkinTestFiles.h"
#include "tests/support/SkinTestParent.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

namespace {
const SkinColour kBefore = MakeColour(255, 0, 0), kAfter = MakeColour(0, 255, 0),
                 kThumbOn = MakeColour(0, 0, 255), kThumbOff = MakeColour(255, 255, 0),
                 kBack = MakeColour(30, 30, 30);

class SkinnedSliderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Horizontal: track 100 x (3 rows of 6); thumb 30 x 12 (frames of 10).
        PixelBuffer track(100, 18, 0);
        track.FillRect(0, 0, 100, 6, kBefore);
        track.FillRect(0, 6, 100, 6, kAfter);
        m_hTrack = m_folder.WriteBmp("h_track.bmp", track);
        m_hThumb = m_folder.WriteBmp("h_thumb.bmp", Thumb(10, 12));
        // Vertical: track 3 columns of 4 x 36; thumb 3 frames of 14 x 7.
        PixelBuffer vtrack(12, 36, 0);
        vtrack.FillRect(0, 0, 4, 36, kBefore);
        vtrack.FillRect(4, 0, 4, 36, kAfter);
        m_vTrack = m_folder.WriteBmp("v_track.bmp", vtrack);
        m_vThumb = m_folder.WriteBmp("v_thumb.bmp", Thumb(14, 7));
    }

    static PixelBuffer Thumb(int fw, int h)
    {
        PixelBuffer t(3 * fw, h, 0);
        t.FillRect(0, 0, fw, h, kThumbOn);
        t.FillRect(fw, 0, fw, h, kThumbOff);
        return t;
    }

    template <typename Slider>
    Slider* Make(int id, bool vertical, int min, int max)
    {
        auto* s = new Slider(m_parent.Panel(), id, vertical);
        s->m_nMin = min;
        s->m_nMax = max;
        s->SetSkin(vertical ? m_vTrack : m_hTrack, vertical ? m_vThumb : m_hThumb, 20, 30,
                   PixelBuffer(240, 200, kBack));
        return s;
    }

    TempSkinFolder m_folder;
    wxString m_hTrack, m_hThumb, m_vTrack, m_vThumb;
    SkinTestParent m_parent;
};
} // namespace

TEST_F(SkinnedSliderTest, TakesItsSizeFromTheBitmapsAndVanishesWithoutATrack)
{
    auto* h = Make<CSkinnedSlider>(1015, false, 0, 255);
    EXPECT_EQ(h->GetPosition(), wxPoint(20, 30));
    EXPECT_EQ(h->GetSize(), wxSize(110, 12));
    EXPECT_EQ(h->GetTrackRect(), (SkinRect{5, 0, 105, 12}));
    auto* v = Make<CEqBandSlider>(1002, true, 0, 63);
    EXPECT_EQ(v->GetSize(), wxSize(14, 43));

    auto* bare = new CSkinnedSlider(m_parent.Panel(), 1016, false);
    bare->SetSkin(m_hTrack, m_folder.Path() + "/none.bmp", 0, 0, PixelBuffer());
    EXPECT_EQ(bare->GetSize(), wxSize(100, 6)); // the track alone
    bare->SetSkin(m_folder.Path() + "/none.bmp", m_hThumb, 50, 50, PixelBuffer());
    EXPECT_EQ(bare->GetSize(), wxSize(0, 0));
    EXPECT_EQ(bare->GetPosition(), wxPoint(0, 0));
}

TEST_F(SkinnedSliderTest, ThePenSetsTheValueAndTheReleaseIsPostedToTheParent)
{
    auto* s = Make<CSkinnedSlider>(1015, false, 0, 255);
    s->m_nMsgCode = 200;
    s->m_nSubCode = 122;
    SendMouse(s, wxEVT_LEFT_DOWN, 55, 6, true);
    EXPECT_EQ(s->GetPos(), 0); // disabled: the pen does nothing
    SendMouse(s, wxEVT_LEFT_UP, 55, 6);
    PumpFor(5);
    EXPECT_TRUE(m_parent.releases.empty());

    s->SetEnabled(true);
    SendMouse(s, wxEVT_LEFT_DOWN, 55, 6, true);
    EXPECT_EQ(s->GetPos(), 127);
    SendMouse(s, wxEVT_MOTION, 200, 6, true);
    EXPECT_EQ(s->GetPos(), 255); // clamped
    SendMouse(s, wxEVT_MOTION, 30, 6, true);
    SendMouse(s, wxEVT_LEFT_UP, 30, 6);
    EXPECT_TRUE(m_parent.releases.empty()); // posted, not sent
    ASSERT_TRUE(PumpUntil([&] { return !m_parent.releases.empty(); }, 1000));
    EXPECT_EQ(m_parent.releases[0].sender, s);
    EXPECT_EQ(m_parent.releases[0].orientation, wxHORIZONTAL);

    std::vector<std::tuple<int, int, int>> sent;
    s->SendValue([&](int code, int v1, int v2) { sent.emplace_back(code, v1, v2); });
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], std::make_tuple(200, 63, 122)); // 25 / 100 of 255
    s->SetPos(300);
    EXPECT_EQ(s->GetPos(), 255);
    s->SetPos(-5);
    EXPECT_EQ(s->GetPos(), 0);
}

TEST_F(SkinnedSliderTest, ABalanceSliderSnapsToItsCentre)
{
    auto* b = Make<CBalanceSlider>(1016, false, -127, 127);
    b->SetEnabled(true);
    const std::pair<int, int> cases[] = {{20, 0}, {21, 21}, {-21, -21}, {15, 0}, {200, 127}};
    for (auto [in, out] : cases) {
        b->SetPos(in);
        EXPECT_EQ(b->GetPos(), out) << in;
    }
}

TEST_F(SkinnedSliderTest, ADisabledBandSliderPaintsItsDisabledThumbAt63)
{
    auto* band = Make<CEqBandSlider>(1002, true, 0, 63);
    band->SetPos(10);
    EXPECT_EQ(band->GetPos(), 63);
    const PixelBuffer off = band->ComposeFrame();
    // The thumb at y = (36 - 1) * 63 / 63 = 35, the disabled frame; the whole track from column 0.
    EXPECT_EQ(off.Get(7, 38), kThumbOff);
    EXPECT_EQ(off.Get(7, 30), kBefore);
    band->SetEnabled(true);
    EXPECT_EQ(band->GetPos(), 10);
    const PixelBuffer on = band->ComposeFrame();
    // y = 35 * 10 / 63 = 5; fill 36 * 10 / 63 = 5 from y = 3; column 1 below it.
    EXPECT_EQ(on.Get(7, 7), kThumbOn);
    EXPECT_EQ(on.Get(7, 30), kAfter);
    EXPECT_EQ(on.Get(0, 20), kBack); // beside the 4-pixel track the background shows
}

TEST_F(SkinnedSliderTest, ABandSliderSendsAtOnceWhenThePenSlidesOff)
{
    auto* band = Make<CEqBandSlider>(1006, true, 0, 63);
    band->SetEnabled(true);
    SendMouse(band, wxEVT_LEFT_DOWN, 7, 21, true);
    EXPECT_EQ(band->GetPos(), 31);
    SendMouse(band, wxEVT_MOTION, 40, 21, true); // off the slider
    ASSERT_EQ(m_parent.releases.size(), 1u);     // sent, not posted
    EXPECT_EQ(m_parent.releases[0].orientation, wxVERTICAL);
    SendMouse(band, wxEVT_LEFT_UP, 40, 21); // lifted later outside: nothing more
    PumpFor(20);
    EXPECT_EQ(m_parent.releases.size(), 1u);
    EXPECT_EQ(band->GetPos(), 31);
}

TEST_F(SkinnedSliderTest, TheTrackSliderReportsItsDrag)
{
    auto* t = Make<CTrackSlider>(1017, false, 0, 1000);
    SendMouse(t, wxEVT_LEFT_DOWN, 55, 6, true);
    SendMouse(t, wxEVT_LEFT_UP, 55, 6);
    PumpFor(5);
    EXPECT_TRUE(m_parent.messages.empty()); // disabled: nothing

    t->SetEnabled(true);
    SendMouse(t, wxEVT_LEFT_DOWN, 55, 6, true);
    SendMouse(t, wxEVT_MOTION, 80, 6, true);
    SendMouse(t, wxEVT_LEFT_UP, 80, 6);
    ASSERT_TRUE(PumpUntil([&] { return m_parent.messages.size() == 3; }, 1000));
    const int expected[3][2] = {{500, 1}, {750, 1}, {750, 0}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(m_parent.messages[i].msg, UM_TRACK_DRAG);
        EXPECT_EQ(m_parent.messages[i].wParam, expected[i][0]) << i;
        EXPECT_EQ(m_parent.messages[i].lParam, expected[i][1]) << i;
    }
    // The release notification comes before the last drag report.
    EXPECT_EQ(m_parent.order, (std::vector<int>{1, 1, 2, 1}));
}

TEST_F(SkinnedSliderTest, AReleaseWithoutAPressOnTheSliderIsIgnored)
{
    auto* plain = Make<CSkinnedSlider>(1015, false, 0, 255);
    auto* balance = Make<CBalanceSlider>(1016, false, -127, 127);
    auto* track = Make<CTrackSlider>(1017, false, 0, 1000);
    auto* band = Make<CEqBandSlider>(1002, true, 0, 63);
    CSkinnedSlider* sliders[] = {plain, balance, track, band};
    for (CSkinnedSlider* s : sliders) {
        s->SetEnabled(true);
        SendMouse(s, wxEVT_LEFT_UP, 7, 6); // inside the slider
    }
    PumpFor(20);
    EXPECT_TRUE(m_parent.releases.empty());
    EXPECT_TRUE(m_parent.messages.empty()); // nor a pen-up report of the track slider
}

// Values reported while the user's gesture is not finished wait; the gesture's end decides
// whether they are shown: not after a release (the user's value went out), yes after a gesture
// cut short (nothing went out, so the slider shows what the server has).
TEST_F(SkinnedSliderTest, AReportDuringTheGestureWaitsForItsEnd)
{
    struct Row
    {
        const char* name;
        std::function<void(CSkinnedSlider*)> end;
        int shownAfter;
    };
    const Row rows[] = {
        {"released", [](CSkinnedSlider* s) { SendMouse(s, wxEVT_LEFT_UP, 55, 6); }, 127},
        {"disabled", [](CSkinnedSlider* s) { s->SetEnabled(false); }, 200},
        {"capture lost", [](CSkinnedSlider* s) {
             wxMouseCaptureLostEvent lost(s->GetId());
             s->GetEventHandler()->ProcessEvent(lost);
         }, 200},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto* s = Make<CSkinnedSlider>(1015, false, 0, 255);
        s->SetEnabled(true);
        s->SetReportedPos(10);
        EXPECT_EQ(s->GetStoredPos(), 10); // no gesture: shown at once
        SendMouse(s, wxEVT_LEFT_DOWN, 55, 6, true);
        EXPECT_TRUE(s->IsInGesture());
        s->SetReportedPos(90);
        s->SetReportedPos(200); // the last report counts
        EXPECT_EQ(s->GetStoredPos(), 127);
        r.end(s);
        EXPECT_EQ(s->GetStoredPos(), r.shownAfter);
        PumpFor(10); // the release, if any, reaches the parent
        EXPECT_FALSE(s->IsInGesture());
        EXPECT_EQ(s->GetStoredPos(), r.shownAfter);
        s->SetReportedPos(33);
        EXPECT_EQ(s->GetStoredPos(), 33);
        s->Destroy();
    }
    EXPECT_EQ(m_parent.releases.size(), 1u);
}

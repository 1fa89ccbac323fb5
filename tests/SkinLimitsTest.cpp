// What a skin may ask for: absurd sizes and positions are held to the view, bitmaps beyond the
// limits do not load, bitmaps beside the skin folder do, and whatever still fails while a view
// takes the skin is reported once and leaves the empty skin.
#include "app/CFrameHooks.h"
#include "base/CommandIds.h"
#include "skin/CBackgroundPicture.h"
#include "skin/CDocViewHost.h"
#include "skin/CTitleMarquee.h"
#include "skin/CEqualizer.h"
#include "skin/CSkinnedButton.h"
#include "skin/CSkinnedSlider.h"
#include "skin/CTimeDisplay.h"
#include "skin/ControlIds.h"
#include "skin/MainControl.h"
#include "skin/SkinElement.h"
#include "skin/SkinLimits.h"
#include "tests/support/MainFrameRig.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/Pump.h"
#include "tests/support/TransportTestSkin.h"
#include "tests/support/ViewRig.h"

#include <gtest/gtest.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/regex.h>

#include <stdexcept>
#include <vector>

namespace {

std::string ReadAll(const wxString& path)
{
    wxFFile file(path, "rb");
    wxString text;
    file.ReadAll(&text, wxConvUTF8);
    return text.utf8_string();
}

// `skin` with the element `name` replaced by one with `attributes`.
std::string WithElement(const std::string& skin, const char* name, const char* attributes)
{
    wxString text = wxString::FromUTF8(skin);
    // The blank after the name keeps a longer name with the same start from matching, and [^>]*
    // keeps the match inside one tag.
    wxRegEx element(wxString::Format("<%s [^>]*/>", name));
    // Replaces every match. If the skin has no such element the text comes back unchanged, so a
    // misspelt name would quietly test the ordinary skin. In the replacement text wxRegEx treats &
    // and backslash references specially, so the attributes must not hold them.
    element.Replace(&text, wxString::Format("<%s %s/>", name, attributes));
    return text.utf8_string();
}

// The header of a 24-bit BMP file claiming `width` x `height` pixels (no pixel data follows).
std::string BmpHeader(std::int32_t width, std::int32_t height)
{
    std::string b = "BM";
    // Appends the value with its low byte first, as BMP stores it: 54 becomes 36 00 00 00 in hex.
    auto put32 = [&b](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b += char((v >> (8 * i)) & 0xFF);
    };
    // File size, reserved field, offset of the pixels and size of the info header. The offset 54
    // is the 14-byte file header plus the 40-byte info header.
    put32(54);
    put32(0);
    put32(54);
    put32(40);
    put32(std::uint32_t(width));
    // A negative height keeps its two's complement bits through the cast, which is how BMP marks
    // top-down rows.
    put32(std::uint32_t(height));
    // One plane and 24 bits per pixel. The explicit length is needed because the text holds zero
    // bytes, at the first of which a plain C string would end.
    b += std::string("\x01\x00\x18\x00", 4);
    // The remaining info header fields, all 0, which bring the total to 30 + 24 = 54 bytes.
    b += std::string(24, '\0');
    return b;
}

} // namespace

TEST(SkinLimits, BmpHeadersBeyondTheLimitsAreRefused)
{
    struct Case
    {
        const char* what;
        // The rows end right after the height: 26 bytes, with width at offset 18 and height at 22.
        // The core header has 16-bit sizes at 18 and 20 instead. The "cut short" row has 25 bytes
        // and lacks the last height byte.
        std::vector<unsigned char> bytes;
        bool accepted;
        int width;
        int height;
    };
    // Sizes are little-endian: 0, 8 is 8 * 256 = 2048 and 0xA0, 0x86, 1 is 0x186A0 = 100000. 2048
    // x 512 is exactly 2^20 pixels and passes, while 2048 x 513 is 1050624 and does not. A height
    // of -3 is accepted as 3, but -2^31 has no positive int to turn into.
    const Case cases[] = {
        {"info header, 2 x 3",
         {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0},
         true, 2, 3},
        {"top-down (negative height)",
         {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0, 0xFD, 0xFF, 0xFF, 0xFF},
         true, 2, 3},
        {"core header, 16-bit sizes 258 x 1",
         {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 26, 0, 0, 0, 12, 0, 0, 0, 2, 1, 1, 0, 1, 0, 24, 0},
         true, 258, 1},
        {"2048 x 512 is the most of both limits",
         {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 0, 8, 0, 0, 0, 2, 0, 0},
         true, 2048, 512},
        {"one side beyond 2048",
         {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 1, 8, 0, 0, 1, 0, 0, 0},
         false, 0, 0},
        {"2048 x 513 holds more than 2^20 pixels",
         {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 0, 8, 0, 0, 1, 2, 0, 0},
         false, 0, 0},
        {"100000 x 100000",
         {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 0xA0, 0x86, 1, 0, 0xA0, 0x86, 1, 0},
         false, 0, 0},
        {"height of -2^31",
         {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0x80},
         false, 0, 0},
        {"zero width",
         {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0},
         false, 0, 0},
        {"unknown info header size",
         {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 20, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0},
         false, 0, 0},
        {"not BM", {'P', 'N', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0},
         false, 0, 0},
        {"cut short", {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0},
         false, 0, 0},
    };
    for (const Case& c : cases) {
        int w = 0, h = 0;
        EXPECT_EQ(AcceptBmpHeader(c.bytes.data(), c.bytes.size(), w, h), c.accepted) << c.what;
        // For a refused header only the result is checked; the zeros in those rows are not
        // compared with w and h.
        if (c.accepted) {
            // The extra parentheses keep the commas inside the braces from splitting the macro's
            // arguments.
            EXPECT_EQ((SkinSize{w, h}), (SkinSize{c.width, c.height})) << c.what;
        }
    }
}

TEST(SkinLimits, PlacementsStayWithinTheView)
{
    // The height of 100 is raised to kMaxSkinRowHeight, while 1000 x 500 below is large enough to
    // stay as it is.
    const SkinSize limit = SkinViewLimit(240, 100);
    EXPECT_EQ(limit, (SkinSize{240, kMaxSkinRowHeight})); // never below an ordinary view
    EXPECT_EQ(SkinViewLimit(1000, 500), (SkinSize{1000, 500}));

    struct Case
    {
        const char* what;
        SkinRect placed;
        SkinRect expected;
    };
    // The extremes of int: adding a width of 100000 to this x before clamping would overflow.
    SkinElement huge;
    huge.x = 2147483647;
    huge.y = -2147483647 - 1;
    huge.width = 100000;
    huge.height = 100000;
    SkinElement ordinary;
    ordinary.x = 8;
    ordinary.y = 6;
    ordinary.width = 144;
    ordinary.height = 20;
    // Expected rectangles are left, top, right, bottom. The marquee ends at 8 + 144 = 152, but the
    // two displays ignore the element's width and work out their own, 69 and 33. For the huge
    // element x stops at 240 and the width at 240, giving 480 on the right; y stops at -320 and
    // the height at 320, giving 0 at the bottom.
    const Case cases[] = {
        {"ordinary marquee", PlaceMarquee(ordinary, limit), {8, 6, 152, 26}},
        {"ordinary time display (t 1, L 7)", PlaceTimeDisplay(ordinary, limit), {8, 6, 8 + 69, 26}},
        {"ordinary number display, 3 cells", PlaceNumberDisplay(ordinary, 3, limit), {8, 6, 8 + 33, 26}},
        {"huge marquee", PlaceMarquee(huge, limit), {240, -320, 480, 0}},
        {"huge time display", PlaceTimeDisplay(huge, limit), {240, -320, 480, 0}},
        {"huge number display", PlaceNumberDisplay(huge, 2, limit), {240, -320, 480, 0}},
        {"negative size", PlaceSkinRect(0, 0, {-5, -7}, limit), {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.placed, c.expected) << c.what;

    // Row heights are held between 0 and the maximum, so a negative height becomes 0 instead of
    // reaching a window size.
    EXPECT_EQ(ClampSkinRowHeight(100000), kMaxSkinRowHeight);
    EXPECT_EQ(ClampSkinRowHeight(-4), 0);
    EXPECT_EQ(ClampSkinRowHeight(96), 96);
}

TEST(SkinLimits, RowHeightsLeaveEveryRowWithinTheWindow)
{
    struct Case
    {
        int main, eq;
        SkinRowHeights expected;
    };
    const int room = kSkinRowsHeight - kMinPlaylistRowHeight;
    const Case cases[] = {
        {96, 74, {96, 74}},
        {0, 0, {0, 0}},
        {100000, 74, {room, 0}},
        {96, 100000, {96, room - 96}},
        {-5, 74, {0, 74}},
        {96, -2147483647 - 1, {96, 0}},
        {2147483647, 2147483647, {room, 0}},
        {room, 1, {room, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitSkinRowHeights(c.main, c.eq), c.expected) << c.main << " " << c.eq;
}

// The frame's skin hook, loading the skins of `folder` into the frame's own skin file.
auto SkinsFrom(const wxString& folder)
{
    return [folder](CMainFrame& frame, const wxString& name, int& mainHeight, int& eqHeight) {
        frame.GetSkinFile().LoadSkin(folder, name);
        mainHeight = frame.GetSkinFile().GetMainHeight();
        eqHeight = frame.GetSkinFile().GetEqHeight();
    };
}

class SkinLimitsViewTest : public ::testing::Test
{
protected:
    void SetUp() override { WriteTransportTestSkins(m_folder); }

    // Every skinned control of `view` lies within the limit of the view's size.
    void ExpectHeldToTheView(wxWindow* view, const char* what)
    {
        // Position and size are bounded separately, so a control may still lie outside the visible
        // view, for instance at x = 240 in a view 240 wide. What is ruled out is a value beyond
        // the limit. Only direct children are looked at.
        const SkinSize limit = SkinViewLimit(view->GetClientSize().x, view->GetClientSize().y);
        for (wxWindow* child : view->GetChildren()) {
            const wxRect r = child->GetRect();
            EXPECT_LE(r.width, limit.width) << what;
            EXPECT_LE(r.height, limit.height) << what;
            EXPECT_LE(std::abs(r.x), limit.width) << what;
            EXPECT_LE(std::abs(r.y), limit.height) << what;
        }
    }

    MessageBoxRecorder m_boxes;
    TempSkinFolder m_folder;
};

TEST_F(SkinLimitsViewTest, AbsurdSizesAndPositionsAreHeldToTheView)
{
    m_folder.WriteFile("huge.bmp", BmpHeader(100000, 100000));
    const std::string rig = ReadAll(m_folder.Path() + "/" + kRigSkin + ".ski");
    struct Case
    {
        const char* element;
        const char* attributes;
    };
    const Case cases[] = {
        {"Time_Disp", "x='150' y='2' height='100000' color_txt='0,255,0' color_back='0,40,0'"},
        {"Time_Disp", "x='150' y='2' height='2147483647' color_txt='0,255,0'"},
        {"Banner", "x='10' y='2' width='100000' height='100000' color_txt='255,255,0'"},
        {"Banner", "x='-2147483648' y='2147483647' width='2147483647' height='14'"},
        {"KBPS_Disp", "x='200' y='5' height='100000' color_txt='0,255,0'"},
        {"KHZ_Disp", "x='2147483647' y='5' height='2147483647' color_txt='0,255,0'"},
        {"Main_BackGrnd", "file='bg.bmp' height='100000'"},
        {"Eq_BackGrnd", "file='huge.bmp' height='-5'"},
        {"Play_Btn", "file='btn.bmp' x='2147483647' y='-2147483648'"},
        {"Volume_Sldr", "trackFile='huge.bmp' thumbFile='huge.bmp' x='120' y='65'"},
        {"EqBand_Sldrs", "trackFile='vtrack.bmp' thumbFile='vthumb.bmp' x='2147483647' y='5'"},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(c.element) + " " + c.attributes;
        m_folder.WriteFile("Absurd.ski", WithElement(rig, c.element, c.attributes));
        auto* rig = new ViewRig(m_folder.Path(), "Absurd");
        rig->m_pTransport->GetMarquee()->SetTitle("A title long enough to scroll through the banner");
        rig->m_pTransport->GetMarquee()->SetLength(185);
        rig->m_pTransport->GetMarquee()->SetConnected(true);
        rig->Refresh();
        rig->Update();
        PumpFor(30);
        EXPECT_LE(rig->m_skin.GetMainHeight(), kMaxSkinRowHeight) << what;
        EXPECT_GE(rig->m_skin.GetEqHeight(), 0) << what;
        ExpectHeldToTheView(rig->m_pTransport, what.c_str());
        ExpectHeldToTheView(rig->m_pEqualizer, what.c_str());
        // The rest of the skin still applies.
        EXPECT_EQ(rig->m_pTransport->GetButton(TransportIds::Stop)->GetSize(), wxSize(20, 20)) << what;
        rig->Destroy();
        PumpFor(5);
    }
    // Only the two row heights that do not fit are said, each once; the rest is held silently.
    ASSERT_EQ(m_boxes.boxes.size(), 2u);
    EXPECT_TRUE(m_boxes.boxes[0].text.StartsWith("The skin's Main_BackGrnd height=\"100000\""));
    EXPECT_TRUE(m_boxes.boxes[1].text.StartsWith("The skin's Eq_BackGrnd height=\"-5\""));
}

TEST_F(SkinLimitsViewTest, BitmapsBesideTheSkinFolderLoad)
{
    // The skin lives in Skins/ and names every bitmap as "..\name": they lie one folder up.
    std::string shared = ReadAll(m_folder.Path() + "/" + kRigSkin + ".ski");
    // The search is case-sensitive, so file=" does not match inside trackFile=" and each path gets
    // the prefix once: file="btn.bmp" becomes file="..\btn.bmp".
    for (const char* attribute : {"file=\"", "trackFile=\"", "thumbFile=\""}) {
        const std::string from = attribute;
        const std::string to = from + "..\\";
        // The replacement begins with the searched text, so the search goes on behind it; starting
        // again at the same place would never end.
        for (size_t at = shared.find(from); at != std::string::npos; at = shared.find(from, at + to.size()))
            shared.replace(at, from.size(), to);
    }
    m_folder.WriteFile("Skins/.keep", "");
    wxFileName::Mkdir(m_folder.Path() + "/Skins");
    m_folder.WriteFile("Skins/Shared.ski", shared);

    auto* rig = new ViewRig(m_folder.Path() + "/Skins", "Shared");
    // With the empty skin this button is 0 x 0, so a size of 20 x 20 shows that its bitmap was
    // found.
    EXPECT_EQ(rig->m_pTransport->GetButton(TransportIds::Play)->GetSize(), wxSize(20, 20));
    EXPECT_EQ(rig->m_pTransport->GetVolumeSlider()->GetSize(), wxSize(110, 10));
    EXPECT_EQ(rig->m_pTransport->GetBackground()->Pixels().Get(0, 0), kRigBackground);
    EXPECT_TRUE(m_boxes.boxes.empty());
    rig->Destroy();
    PumpFor(5);
}

namespace {

// A host whose skin cannot be had the first time it is asked for.
class FailingSkinHost : public IViewHost
{
public:
    // Keeps references only: the skin and the counter must outlive the view that owns this host.
    explicit FailingSkinHost(const CSkinFile& skin, int& failures) : m_skin(skin), m_failures(failures) {}
    const CSkinFile* GetSkin() const override
    {
        if (!m_thrown) {
            // Set before the throw, so the next call gets the skin. The member is mutable because
            // GetSkin is const.
            m_thrown = true;
            throw std::bad_alloc();
        }
        return &m_skin;
    }
    void SendCommand(int, int, int) override {}
    bool IsAutoRefresh() const override { return true; }
    void PostCommand(int) override {}
    wxWindow* GetMainWindow() const override { return nullptr; }
    bool SuspendFullScreen() override { return false; }
    void SkinFailed() override { ++m_failures; }

private:
    const CSkinFile& m_skin;
    int& m_failures;
    mutable bool m_thrown = false;
};

} // namespace

TEST_F(SkinLimitsViewTest, AViewThatFailsAtTheSkinGoesOnWithTheEmptySkin)
{
    CSkinFile skin;
    // The skin itself is good, so the one failure in this test comes from the host.
    ASSERT_TRUE(skin.LoadSkin(m_folder.Path(), kRigSkin));
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Zandrel", wxDefaultPosition, wxSize(260, 260));
    int failures = 0;
    // The view first asks for its skin while it is being constructed, so the exception is already
    // handled and counted when the constructor returns.
    auto* view = new MainControl(frame, wxID_ANY, wxSize(240, 100), std::make_unique<FailingSkinHost>(skin, failures));
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(view->GetButton(TransportIds::Play)->GetSize(), wxSize(0, 0));
    // The next skin change applies the skin again.
    view->ApplySkin();
    // The host now hands out the skin, so the count stays at 1 and the button takes its real size.
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(view->GetButton(TransportIds::Play)->GetSize(), wxSize(20, 20));
    // Destroy only schedules the frame's deletion. The pump carries it out while skin and
    // failures, which the host refers to, still exist.
    frame->Destroy();
    PumpFor(5);
}

TEST_F(SkinLimitsViewTest, TheFrameReportsAFailedSkinOnceAndEveryViewTakesTheEmptySkin)
{
    const wxString folder = m_folder.Path();
    CFrameHooks hooks = DefaultFrameHooks();
    hooks.loadSkin = SkinsFrom(folder);
    // The transport view's skin cannot be had once; the equalizer, built after it, is real.
    const PaneFactory realTransport = hooks.mainControl;
    hooks.mainControl = [](wxWindow* parent, const wxSize& size) -> wxWindow* {
        auto* frame = dynamic_cast<CMainFrame*>(wxGetTopLevelParent(parent));
        auto thrown = std::make_shared<bool>(false);
        auto host = std::make_unique<CDocViewHost>(
            frame->GetDocument(),
            [frame, thrown]() -> const CSkinFile* {
                if (!*thrown) {
                    *thrown = true;
                    throw std::bad_alloc();
                }
                return &frame->GetSkinFile();
            },
            frame, [] { return false; }, [frame] { frame->GetSkinFile().FallBackToEmpty(); });
        return new MainControl(parent, wxID_ANY, size, std::move(host));
    };
    ScopedFrameHooks scoped(hooks);
    MainFrameRig rig;
    rig.app.m_strSkin = kRigSkin;
    ASSERT_TRUE(rig.Build());
    ASSERT_EQ(m_boxes.boxes.size(), 1u);
    EXPECT_EQ(m_boxes.boxes[0].text, "Error loading Skin file");
    EXPECT_TRUE(rig.frame->GetSkinFile().IsEmptyFallback());
    auto* equalizer = dynamic_cast<CEqualizer*>(rig.frame->GetEqualizer());
    ASSERT_NE(equalizer, nullptr);
    EXPECT_EQ(equalizer->FindWindow(EqualizerIds::PresetsButton)->GetSize(), wxSize(0, 0));

    // Choosing a skin again loads and applies it whole.
    wxCommandEvent chosen(wxEVT_MENU, ID_SKIN_CHOSEN);
    rig.frame->GetEventHandler()->ProcessEvent(chosen);
    EXPECT_FALSE(rig.frame->GetSkinFile().IsEmptyFallback());
    EXPECT_EQ(equalizer->FindWindow(EqualizerIds::PresetsButton)->GetSize(), wxSize(20, 20));
    EXPECT_EQ(m_boxes.boxes.size(), 1u);
}

TEST_F(SkinLimitsViewTest, TheProgramStartsWithAnAbsurdSkin)
{
    const std::string rig = ReadAll(m_folder.Path() + "/" + kRigSkin + ".ski");
    m_folder.WriteFile("Absurd.ski", WithElement(WithElement(rig, "Time_Disp", "x='150' y='2' height='100000'"),
                                                 "Main_BackGrnd", "file='bg.bmp' height='100000'"));
    const wxString folder = m_folder.Path();
    CFrameHooks hooks = DefaultFrameHooks();
    hooks.loadSkin = SkinsFrom(folder);
    ScopedFrameHooks scoped(hooks);
    for (int start = 0; start < 2; ++start) {
        MainFrameRig frameRig;
        frameRig.app.m_strSkin = "Absurd";
        ASSERT_TRUE(frameRig.Build());
        frameRig.frame->Update();
        PumpFor(20);
        auto* transport = dynamic_cast<MainControl*>(frameRig.frame->GetMainControl());
        ASSERT_NE(transport, nullptr);
        EXPECT_LE(transport->GetSize().y, kMaxSkinRowHeight);
        ExpectHeldToTheView(transport, "start");
        // Every row stays within the window, the current playlist too.
        const wxRect window(frameRig.frame->GetClientSize());
        wxWindow* playlistRow = frameRig.frame->GetPlaylistControl()->GetParent();
        for (wxWindow* row : {frameRig.frame->GetMainControl(), frameRig.frame->GetEqualizer(), playlistRow}) {
            const wxRect r(frameRig.frame->ScreenToClient(row->GetScreenPosition()), row->GetSize());
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.GetRight() < window.width && r.GetBottom() < window.height) << start << " " << r.x << "," << r.y << " " << r.width << "x" << r.height
                                            << " in " << window.width << "x" << window.height;
        }
        EXPECT_GE(playlistRow->GetSize().y, kMinPlaylistRowHeight);
    }
    // The refused value is said, by element and value, once for each load.
    ASSERT_EQ(m_boxes.boxes.size(), 2u);
    EXPECT_TRUE(m_boxes.boxes[0].text.StartsWith(
        wxString::Format("The skin's Main_BackGrnd height=\"100000\" does not fit the window; %d is used.",
                         kSkinRowsHeight - kMinPlaylistRowHeight)))
        << m_boxes.boxes[0].text;
}

TEST_F(SkinLimitsViewTest, AGoodSkinAfterAnAbsurdOneGivesTheRowsItsHeights)
{
    const std::string rig = ReadAll(m_folder.Path() + "/" + kRigSkin + ".ski");
    m_folder.WriteFile("Absurd.ski", WithElement(rig, "Main_BackGrnd", "file='bg.bmp' height='100000'"));
    const wxString folder = m_folder.Path();
    CFrameHooks hooks = DefaultFrameHooks();
    hooks.loadSkin = SkinsFrom(folder);
    ScopedFrameHooks scoped(hooks);
    MainFrameRig frameRig;
    frameRig.app.m_strSkin = "Absurd";
    ASSERT_TRUE(frameRig.Build());
    PumpFor(20);
    const int zoom = frameRig.frame->GetZoom();
    EXPECT_EQ(frameRig.frame->GetMainControl()->GetSize().y, (kSkinRowsHeight - kMinPlaylistRowHeight) * zoom);
    EXPECT_EQ(frameRig.frame->GetEqualizer()->GetSize().y, 0);

    frameRig.app.m_strSkin = kRigSkin;
    wxCommandEvent chosen(wxEVT_MENU, ID_SKIN_CHOSEN);
    frameRig.frame->GetEventHandler()->ProcessEvent(chosen);
    PumpFor(20);
    const CSkinFile& skin = frameRig.frame->GetSkinFile();
    ASSERT_GT(skin.GetMainHeight(), 0);
    ASSERT_GT(skin.GetEqHeight(), 0);
    EXPECT_EQ(frameRig.frame->GetMainControl()->GetSize().y, skin.GetMainHeight() * zoom);
    EXPECT_EQ(frameRig.frame->GetEqualizer()->GetSize().y, skin.GetEqHeight() * zoom);
    EXPECT_EQ(m_boxes.boxes.size(), 1u); // the good skin says nothing
}

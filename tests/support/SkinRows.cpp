/*
 * Builds a 240-pixel-wide frame of skinned controls and composes images of it from the controls'
 * own frames, not from the screen. The constructor loads the skin, creates the controls with fixed
 * ids, sets their ranges and ends in Apply, which looks up the skin's elements, hands them to the
 * controls and stacks the rows by the skin's heights. The render methods ask the controls for
 * their present frames and paste them at their present positions, so a test can change a control
 * and render again. Once another skin is loaded into the skin member, Apply has to run before the
 * controls follow it.
 */
#include "tests/support/SkinRows.h"

#include "skin/SkinNames.h"

#include <wx/dcmemory.h>

namespace {
// The order sets the control ids, counted up from 1000: Rew_Btn gets 1000, Shuffle_Btn 1006 and
// Aux_Btn4 1010.
const char* const kTransportButtons[] = {"Rew_Btn", "Play_Btn", "Pause_Btn", "Stop_Btn", "Fwd_Btn",
                                         "Repeat_Btn", "Shuffle_Btn", "Aux_Btn1", "Aux_Btn2",
                                         "Aux_Btn3", "Aux_Btn4"};
// Ids run on from 2000 through this table and then the next, so Eq_On_Btn gets 2000 and Up_Btn
// 2003. A name added here shifts the ids of the tool buttons.
const char* const kEqButtons[] = {"Eq_On_Btn", "Eq_AutoLoad_Btn", "Eq_Presets_Btn"};
const char* const kToolButtons[] = {"Up_Btn", "Down_Btn", "Control_Btn", "Remove_Btn"};

void Paste(wxImage& target, const PixelBuffer& pixels, const wxPoint& at)
{
    // An empty buffer is skipped, so a control without a picture leaves what was pasted before it.
    if (!pixels.IsEmpty())
        target.Paste(PixelBufferToImage(pixels), at.x, at.y);
}

void Paste(wxImage& target, const wxImage& image, const wxPoint& at)
{
    if (image.IsOk())
        target.Paste(image, at.x, at.y);
}
} // namespace

SkinRows::SkinRows(const wxString& skinFolder, const wxString& skinName)
{
    skin.LoadSkin(skinFolder, skinName);
    frame = new wxFrame(nullptr, wxID_ANY, "Zandrel", wxDefaultPosition, wxSize(240, 320));
    frame->SetClientSize(240, 268);
    // These panel positions and sizes last only until Apply, at the end of the constructor, sets
    // them from the skin's heights.
    transport = new wxPanel(frame, wxID_ANY, wxPoint(0, 0), wxSize(240, 96));
    equalizer = new wxPanel(frame, wxID_ANY, wxPoint(0, 99), wxSize(240, 74));
    mainBack = new CBackgroundPicture(transport);
    eqBack = new CBackgroundPicture(equalizer);

    marquee = new CTitleMarquee(transport, 1070);
    position = new CTrackSlider(transport, 1017);
    time = new CTimeDisplay(transport, 1058);
    balance = new CBalanceSlider(transport, 1016);
    volume = new CSkinnedSlider(transport, 1015, false);
    int id = 1000;
    for (const char* name : kTransportButtons)
        buttons[name] = new CSkinnedButton(transport, id++);
    preamp = new CEqBandSlider(equalizer, 1013);
    kbps = new CNumberDisplay(equalizer, 1061);
    khz = new CNumberDisplay(equalizer, 1060);
    // Band i gets id 1002 + i, so the ids run from 1002 to 1011. They overlap those of the
    // transport buttons, but the two groups have different parent panels.
    for (int i = 9; i >= 0; --i)
        bands[i] = new CEqBandSlider(equalizer, 1002 + i);
    id = 2000;
    for (const char* name : kEqButtons)
        buttons[name] = new CSkinnedButton(equalizer, id++);
    for (const char* name : kToolButtons)
        toolButtons[name] = new CSkinnedButton(frame, id++);

    balance->m_nMin = -127;
    balance->m_nMax = 127;
    volume->m_nMax = 255;
    position->m_nMax = 1000;
    // Blank text of three and two characters, the same cell counts that Apply uses to size the
    // displays.
    kbps->SetText("   ");
    khz->SetText("  ");
    frame->Show();
    Apply();
}

SkinRows::~SkinRows()
{
    // wxWidgets deletes child windows with their parent, so this also disposes of the panels and
    // controls; the raw pointers own nothing.
    frame->Destroy();
}

void SkinRows::Apply()
{
    // One element serves the lookups in turn. It is reset first so that an attribute missing from
    // one element does not keep the value of the one before. The lambda returns a copy for use
    // inside a call, while the loops ignore it and read e itself, which holds until the next find.
    SkinElement e;
    auto find = [&](const char* name) {
        e.Reset();
        skin.FindSkinElement(name, e);
        return e;
    };
    transport->SetSize(240, skin.GetMainHeight());
    // Three pixels separate the rows: a main height of 100 puts the equalizer at y 103.
    equalizer->SetSize(0, skin.GetMainHeight() + 3, 240, skin.GetEqHeight());
    // The backgrounds take their size from the panels, so the panels are resized first.
    mainBack->SetSize(transport->GetClientSize());
    eqBack->SetSize(equalizer->GetClientSize());

    mainBack->SetPicture(skin.BitmapPath(find(SkinNames::MainBackground).file));
    // Read after SetPicture, because the transport controls below are given these pixels as the
    // background they sit on.
    const PixelBuffer& mb = mainBack->Pixels();
    marquee->SetSkin(find(SkinNames::Banner), mb);
    for (const char* name : {"Rew_Btn", "Play_Btn", "Pause_Btn", "Stop_Btn", "Fwd_Btn",
                             "Repeat_Btn", "Shuffle_Btn"}) {
        find(name);
        buttons[name]->SetSkin(skin.BitmapPath(e.file), e.x, e.y, mb);
    }
    time->SetSkin(find(SkinNames::TimeDisplay), mb);
    for (auto [name, slider] : {std::pair<const char*, CSkinnedSlider*>{"Volume_Sldr", volume},
                                {"Balance_Sldr", balance}, {"TrackBar_Sldr", position}}) {
        find(name);
        slider->SetSkin(skin.BitmapPath(e.file), skin.BitmapPath(e.thumbFile), e.x, e.y, mb);
    }
    for (const char* name : {"Aux_Btn1", "Aux_Btn2", "Aux_Btn3", "Aux_Btn4"}) {
        find(name);
        buttons[name]->SetSkin(skin.BitmapPath(e.file), e.x, e.y, mb);
    }

    eqBack->SetPicture(skin.BitmapPath(find(SkinNames::EqBackground).file));
    const PixelBuffer& eb = eqBack->Pixels();
    for (const char* name : kEqButtons) {
        find(name);
        buttons[name]->SetSkin(skin.BitmapPath(e.file), e.x, e.y, eb);
    }
    for (auto [name, display, cells] : {std::tuple<const char*, CNumberDisplay*, int>{"KBPS_Disp", kbps, 3},
                                        {"KHZ_Disp", khz, 2}}) {
        find(name);
        // The skin gives these displays a height but their width follows from the number of cells,
        // three for kbps and two for khz.
        const SkinSize size = NumberDisplaySize(e.height, cells);
        display->SetSize(e.x, e.y, size.width, size.height);
        display->SetSkin(e, eb);
    }
    find(SkinNames::EqBandSliders);
    bands[0]->SetSkin(skin.BitmapPath(e.file), skin.BitmapPath(e.thumbFile), e.x, e.y, eb);
    // The skin places only the first band. The others follow at steps of its width, read once it
    // has its skin: a start of 40 and a width of 10 put band 9 at x 130. No find may come between,
    // as e must still hold the band element.
    const int w = bands[0]->GetClientSize().x;
    for (int i = 1; i < 10; ++i)
        bands[i]->SetSkin(skin.BitmapPath(e.file), skin.BitmapPath(e.thumbFile), e.x + i * w, e.y, eb);
    find(SkinNames::AuxSlider);
    preamp->SetSkin(skin.BitmapPath(e.file), skin.BitmapPath(e.thumbFile), e.x, e.y, eb);

    find(SkinNames::PlaylistBackground);
    frame->SetBackgroundColour(wxColour(ColourRed(e.color_back), ColourGreen(e.color_back),
                                        ColourBlue(e.color_back)));
    // The 8 is the 3-pixel gap after each row plus a 2-pixel margin. Heights of 100 and 75 put the
    // first tool button at y 183, the same place RenderScreen draws it.
    int y = skin.GetMainHeight() + skin.GetEqHeight() + 8;
    for (const char* name : kToolButtons) {
        find(name);
        toolButtons[name]->SetSkin(skin.BitmapPath(e.file), 2, y);
        y += 22;
    }
}

wxImage SkinRows::RenderTransport()
{
    // The height is kept at 1 or more so that a skin height of 0 still gives a valid image.
    wxImage out(240, std::max(1, skin.GetMainHeight()));
    // The background goes first, since each later paste covers what lies under it.
    Paste(out, mainBack->Pixels(), {0, 0});
    Paste(out, marquee->PaintFrame(), marquee->GetPosition());
    Paste(out, time->PaintFrame(), time->GetPosition());
    for (CSkinnedSlider* s : {static_cast<CSkinnedSlider*>(volume), static_cast<CSkinnedSlider*>(balance),
                              static_cast<CSkinnedSlider*>(position)})
        Paste(out, s->ComposeFrame(), s->GetPosition());
    // The map holds the buttons of both panels, so the parent decides which belong to this row.
    for (auto& [name, button] : buttons)
        if (button->GetParent() == transport)
            Paste(out, button->ComposeFrame(), button->GetPosition());
    return out;
}

wxImage SkinRows::RenderEqualizer()
{
    wxImage out(240, std::max(1, skin.GetEqHeight()));
    // Positions are relative to the equalizer panel, so the row starts at y 0 here and
    // RenderScreen adds its offset.
    Paste(out, eqBack->Pixels(), {0, 0});
    Paste(out, kbps->ComposeFrame(), kbps->GetPosition());
    Paste(out, khz->ComposeFrame(), khz->GetPosition());
    Paste(out, preamp->ComposeFrame(), preamp->GetPosition());
    for (CEqBandSlider* band : bands)
        Paste(out, band->ComposeFrame(), band->GetPosition());
    for (auto& [name, button] : buttons)
        if (button->GetParent() == equalizer)
            Paste(out, button->ComposeFrame(), button->GetPosition());
    return out;
}

wxImage SkinRows::RenderScreen(int playlistHeight)
{
    const int mainH = skin.GetMainHeight(), eqH = skin.GetEqHeight();
    // Rows of 100 and 75 with a strip of 120 make 301 pixels.
    const int height = mainH + 3 + eqH + 3 + playlistHeight;
    SkinElement list;
    skin.FindSkinElement(SkinNames::PlaylistBackground, list);
    const wxColour back(ColourRed(list.color_back), ColourGreen(list.color_back),
                        ColourBlue(list.color_back));
    const wxColour text(ColourRed(list.color_txt), ColourGreen(list.color_txt),
                        ColourBlue(list.color_txt));
    wxBitmap bitmap(240, height, 24);
    {
        // The inner block ends the DC before ConvertToImage, as the bitmap should no longer be
        // selected into a DC when it is read.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(wxColour(8, 8, 8)));
        dc.Clear();
        dc.DrawBitmap(wxBitmap(RenderTransport()), 0, 0);
        dc.DrawBitmap(wxBitmap(RenderEqualizer()), 0, mainH + 3);
        const int top = mainH + 3 + eqH + 3;
        dc.SetBrush(wxBrush(back));
        // Without a pen the rectangles have no outline, which also holds for the highlighted row
        // below.
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.DrawRectangle(0, top, 240, playlistHeight);
        int y = top + 2;
        for (const char* name : kToolButtons) {
            const PixelBuffer frame = toolButtons[name]->ComposeFrame();
            if (!frame.IsEmpty())
                dc.DrawBitmap(wxBitmap(PixelBufferToImage(frame)), 2, y);
            y += 22;
        }
        dc.SetFont(wxFontInfo(wxSize(0, 11)).FaceName("Arial"));
        const char* rows[] = {"1. Harbour Lights - Night Ferry", "2. The Copper Kites - Undertow",
                              "3. Mira Solen - Glass Orchard", "4. Harbour Lights - Lantern Row",
                              "5. Okapi Drift - Low Tide Radio", "6. The Copper Kites - Paper Sun"};
        int ry = top + 3;
        for (size_t i = 0; i < std::size(rows); ++i) {
            // The second row is drawn as selected, with text and background colours swapped. Its
            // bar starts at top + 17, one pixel above the text, and is as tall as the 15-pixel row
            // step.
            if (i == 1) {
                dc.SetBrush(wxBrush(text));
                dc.DrawRectangle(26, ry - 1, 212, 15);
                dc.SetTextForeground(back);
            } else {
                dc.SetTextForeground(text);
            }
            dc.DrawText(rows[i], 29, ry);
            ry += 15;
        }
    }
    return bitmap.ConvertToImage();
}

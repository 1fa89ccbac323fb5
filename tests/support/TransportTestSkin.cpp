/*
 * Writes two skins that share their button, slider and thumb bitmaps but differ in backgrounds and
 * in some positions, so a test can switch between them and see what moved. SkinText produces the
 * element list of a skin from a few parameters, the bitmap helpers draw plain coloured areas, and
 * WriteTransportTestSkins puts both into the folder. The heights and file names in the text have
 * to agree with the bitmaps written there.
 */
#include "tests/support/TransportTestSkin.h"

namespace {

// The attributes arrive as finished text with their own quotes, and nothing is escaped here.
wxString Element(const char* name, const wxString& attributes)
{
    return wxString::Format("  <%s %s/>\n", name, attributes);
}

// The shift moves the eleven transport buttons both right and down, and bandX moves only the
// equalizer bands. Sliders, displays and equalizer buttons stay put in both skins.
wxString SkinText(int shift, int bandX, const char* background, const char* eqBackground)
{
    const char* buttons[] = {"Rew_Btn", "Play_Btn", "Pause_Btn", "Stop_Btn",
                             "Fwd_Btn", "Repeat_Btn", "Shuffle_Btn"};
    wxString s = "<Skin>\n";
    s += Element("Main_BackGrnd", wxString::Format("file=\"%s\" height=\"100\"", background));
    s += Element("Banner", "x=\"10\" y=\"2\" width=\"130\" height=\"14\" color_txt=\"255,255,0\"");
    // A step of 22 leaves 2 pixels between buttons 20 wide. Stop_Btn, with i = 3, lands at (76,
    // 40), or at (80, 44) with a shift of 4.
    for (int i = 0; i < 7; ++i)
        s += Element(buttons[i], wxString::Format("file=\"btn.bmp\" x=\"%d\" y=\"%d\"", 10 + 22 * i + shift, 40 + shift));
    for (int i = 0; i < 4; ++i)
        s += Element(wxString::Format("Aux_Btn%d", i + 1).c_str(),
                     wxString::Format("file=\"btn.bmp\" x=\"%d\" y=\"%d\"", 10 + 22 * i + shift, 70 + shift));
    s += Element("Time_Disp", "x=\"150\" y=\"2\" height=\"20\" color_txt=\"0,255,0\" color_back=\"0,40,0\"");
    s += Element("Volume_Sldr", "trackFile=\"htrack.bmp\" thumbFile=\"hthumb.bmp\" x=\"120\" y=\"65\"");
    s += Element("Balance_Sldr", "trackFile=\"htrack.bmp\" thumbFile=\"hthumb.bmp\" x=\"120\" y=\"80\"");
    s += Element("TrackBar_Sldr", "trackFile=\"htrack.bmp\" thumbFile=\"hthumb.bmp\" x=\"10\" y=\"22\"");
    s += Element("Eq_BackGrnd", wxString::Format("file=\"%s\" height=\"75\"", eqBackground));
    s += Element("Eq_On_Btn", "file=\"btn.bmp\" x=\"5\" y=\"5\"");
    s += Element("Eq_AutoLoad_Btn", "file=\"btn.bmp\" x=\"5\" y=\"28\"");
    s += Element("Eq_Presets_Btn", "file=\"btn.bmp\" x=\"5\" y=\"51\"");
    s += Element("KBPS_Disp", "x=\"200\" y=\"5\" height=\"10\" color_txt=\"0,255,0\" color_back=\"0,40,0\"");
    s += Element("KHZ_Disp", "x=\"200\" y=\"20\" height=\"10\" color_txt=\"0,255,0\" color_back=\"0,40,0\"");
    s += Element("EqBand_Sldrs", wxString::Format("trackFile=\"vtrack.bmp\" thumbFile=\"vthumb.bmp\" x=\"%d\" y=\"5\"", bandX));
    s += Element("Aux_Sldr", "trackFile=\"vtrack.bmp\" thumbFile=\"vthumb.bmp\" x=\"160\" y=\"5\"");
    s += "</Skin>\n";
    return s;
}

// Three rows (horizontal) or columns (vertical): before the thumb, after it, an opaque mask.
PixelBuffer TrackBitmap(int length, int thickness, bool vertical)
{
    const int w = vertical ? 3 * thickness : length;
    const int h = vertical ? length : 3 * thickness;
    // The last third is never painted: its zero pixels are the black, opaque mask. A horizontal
    // track of 100 by 6 becomes a bitmap of 100 by 18, a vertical one of 50 by 8 becomes 24 by 50.
    PixelBuffer b(w, h, 0);
    if (vertical) {
        b.FillRect(0, 0, thickness, h, MakeColour(200, 200, 0));
        b.FillRect(thickness, 0, thickness, h, MakeColour(60, 60, 60));
    } else {
        b.FillRect(0, 0, w, thickness, MakeColour(200, 200, 0));
        b.FillRect(0, thickness, w, thickness, MakeColour(60, 60, 60));
    }
    return b;
}

// Three frames side by side: enabled, disabled, an opaque mask.
PixelBuffer ThumbBitmap(int frameWidth, int height)
{
    // As with the tracks, the mask is the part left at zero. A frame of 10 by 6 gives a bitmap of
    // 30 by 6.
    PixelBuffer b(3 * frameWidth, height, 0);
    b.FillRect(0, 0, frameWidth, height, MakeColour(255, 255, 255));
    b.FillRect(frameWidth, 0, frameWidth, height, MakeColour(128, 128, 128));
    return b;
}

} // namespace

void WriteTransportTestSkins(const TempSkinFolder& folder)
{
    folder.WriteBmp("bg.bmp", PixelBuffer(240, 100, kRigBackground));
    folder.WriteBmp("eqbg.bmp", PixelBuffer(240, 75, 0x00203040));
    // WriteBmp creates the sub-folder on the way, and the skin text below names it with a
    // backslash.
    folder.WriteBmp("other/bg.bmp", PixelBuffer(240, 100, kOtherBackground));
    folder.WriteBmp("other/eqbg.bmp", PixelBuffer(240, 75, 0x00302010));
    folder.WriteBmp("btn.bmp", ButtonBitmap(20, 20, MakeColour(0, 0, 200), MakeColour(200, 0, 0),
                                            [](int, int) { return true; }));
    folder.WriteBmp("htrack.bmp", TrackBitmap(100, 6, false));
    folder.WriteBmp("hthumb.bmp", ThumbBitmap(10, 10));
    folder.WriteBmp("vtrack.bmp", TrackBitmap(50, 8, true));
    folder.WriteBmp("vthumb.bmp", ThumbBitmap(10, 6));
    folder.WriteFile(wxString(kRigSkin) + ".ski", SkinText(0, 40, "bg.bmp", "eqbg.bmp").utf8_string());
    folder.WriteFile(wxString(kOtherSkin) + ".ski",
                     SkinText(4, 50, "other\\bg.bmp", "other\\eqbg.bmp").utf8_string());
}

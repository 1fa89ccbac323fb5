// Feeds arbitrary skins to the skin loader and to what the controls do with a skin: the skin file
// text (loaded, every element looked up, every control placed and its frame composed on the
// background piece it captures) and a bitmap file's bytes (loaded, then used as a background, a
// button, a slider's track and thumb). None of them may crash, hang or allocate without bound.
#include "base/MessageBox.h"
#include "base/ProgramFiles.h"
#include "fuzz/FuzzCheck.h"
#include "skin/CSkinFile.h"
#include "skin/DisplayGeometry.h"
#include "skin/PixelBuffer.h"
#include "skin/SkinGeometry.h"
#include "skin/SkinLimits.h"
#include "skin/SkinNames.h"

#include <wx/image.h>
#include <wx/string.h>

#include <cstddef>
#include <cstdint>

namespace {

// The transport view as the program creates it.
const SkinSize kView = SkinViewLimit(240, 96);

PixelBuffer Capture(const PixelBuffer& background, const SkinRect& r)
{
    return background.Crop(r.left, r.top, r.Width(), r.Height());
}

void ComposeDisplays(const CSkinFile& skin, const PixelBuffer& background)
{
    using namespace SkinNames;
    SkinElement e;
    skin.FindSkinElement(TimeDisplay, e);
    const SkinRect time = PlaceTimeDisplay(e, kView);
    PixelBuffer frame(time.Width(), time.Height());
    for (int state : {-1, 0, 1, 3})
        ComposeTimeDisplay(frame, Capture(background, time), {state, "1234", true, e.color_txt, e.color_back}, true);

    for (const char* name : {KbpsDisplay, KhzDisplay}) {
        e.Reset();
        skin.FindSkinElement(name, e);
        const SkinRect r = PlaceNumberDisplay(e, 3, kView);
        PixelBuffer digits(r.Width(), r.Height());
        ComposeNumberDisplay(digits, Capture(background, r), "1411", e.color_txt, e.color_back, true);
    }

    e.Reset();
    skin.FindSkinElement(Banner, e);
    Capture(background, PlaceMarquee(e, kView));
}

void UseSkinText(const wxString& text)
{
    CSkinFile skin;
    skin.LoadSkinText("/nonexistent", text);
    // Every element of the catalogue, as the views look them up, with the paths they would load.
    const char* names[] = {
        SkinNames::MainBackground, SkinNames::Banner, SkinNames::RewindButton, SkinNames::PlayButton,
        SkinNames::PauseButton, SkinNames::StopButton, SkinNames::ForwardButton, SkinNames::RepeatButton,
        SkinNames::ShuffleButton, SkinNames::AuxButton1, SkinNames::TimeDisplay, SkinNames::VolumeSlider,
        SkinNames::BalanceSlider, SkinNames::TrackBarSlider, SkinNames::EqBackground, SkinNames::EqOnButton,
        SkinNames::KbpsDisplay, SkinNames::KhzDisplay, SkinNames::EqBandSliders, SkinNames::AuxSlider,
        SkinNames::PlaylistBackground, SkinNames::PlaylistsView, SkinNames::UpButton, SkinNames::RemoveButton,
    };
    for (const char* name : names) {
        SkinElement e;
        skin.FindSkinElement(name, e);
        skin.BitmapPath(e.file);
        skin.BitmapPath(e.thumbFile);
        PlaceSkinRect(e.x, e.y, {e.width, e.height}, kView);
    }
    const PixelBuffer background(kView.width, ClampSkinRowHeight(skin.GetMainHeight()), MakeColour(1, 2, 3));
    ComposeDisplays(skin, background);
}

void UseBitmap(const unsigned char* bytes, size_t size)
{
    const PixelBuffer bitmap = LoadBitmapBytes(bytes, size);
    const PixelBuffer background(kView.width, kView.height, MakeColour(9, 8, 7));

    // As a view's background: the piece under a control.
    background.Crop(0, 0, bitmap.width, bitmap.height);

    // As a button: three frames, the shape from the mask frame.
    const std::vector<SkinRect> shape = RegionFromMask(bitmap, MakeColour(255, 255, 255));
    const SkinRect button = PlaceSkinRect(10, 10, {bitmap.width / 3, bitmap.height}, kView);
    ComposeButton(bitmap, 1, shape, Capture(background, button));

    // As a slider's track and thumb, both ways.
    for (bool vertical : {false, true}) {
        const SliderBitmapSizes b{bitmap.width, bitmap.height, bitmap.width, bitmap.height, !bitmap.IsEmpty(), vertical};
        const SkinRect r = PlaceSkinRect(5, 5, SliderWindowSize(b), kView);
        for (bool enabled : {false, true})
            ComposeSlider(Capture(background, r), bitmap, bitmap, vertical, 40, 0, 63, enabled);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        SetMessageBoxHandler([](const wxString&, long) { return wxOK; });
        if (!wxImage::FindHandler(wxBITMAP_TYPE_BMP))
            wxImage::AddHandler(new wxBMPHandler);
        return true;
    }();
    (void)ready;
    if (size < 1)
        return 0;
    // The text as the program reads a skin file (UTF-8 when it is well-formed, else Windows-1252).
    if (data[0] % 2 == 0)
        UseSkinText(DecodeLocalText(std::string(reinterpret_cast<const char*>(data + 1), size - 1)));
    else
        UseBitmap(data + 1, size - 1);
    return 0;
}

// zandrel-skin-rows: writes the desktop client's transport and equalizer rows of a skin, in a
// given state, as PPM pictures, so that the browser tests can compare the web remote's drawing
// with them pixel by pixel.
//
//   zandrel-skin-rows SKINS_FOLDER SKIN OUT_PREFIX key=value...
//
// Keys: play (time display's play state), vol, bal, eq (eleven values: bands 0..9 and the
// preamplifier, comma-separated), eqon, auto, shuffle, repeat (0/1), kbps, khz, connected (0/1:
// the sliders enabled). Writes OUT_PREFIX-transport.ppm and OUT_PREFIX-equalizer.ppm.
#include "tests/support/SkinRows.h"

#include <wx/app.h>
#include <wx/init.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

namespace {
class DumpApp : public wxApp
{
public:
    bool OnInit() override { return true; }
};

bool WritePpm(const wxImage& image, const std::string& path)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    std::fprintf(f, "P6\n%d %d\n255\n", image.GetWidth(), image.GetHeight());
    const size_t n = size_t(image.GetWidth()) * image.GetHeight() * 3;
    const bool ok = std::fwrite(image.GetData(), 1, n, f) == n;
    return std::fclose(f) == 0 && ok;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: zandrel-skin-rows SKINS_FOLDER SKIN OUT_PREFIX key=value...\n");
        return 2;
    }
    std::map<std::string, std::string> state;
    for (int i = 4; i < argc; ++i) {
        const std::string arg = argv[i];
        const size_t eq = arg.find('=');
        if (eq != std::string::npos)
            state[arg.substr(0, eq)] = arg.substr(eq + 1);
    }
    auto num = [&](const char* key, int fallback) {
        const auto it = state.find(key);
        return it == state.end() ? fallback : std::atoi(it->second.c_str());
    };

    int wxArgc = 1;
    wxApp::SetInstance(new DumpApp);
    if (!wxEntryStart(wxArgc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "cannot start wxWidgets (is a display set?)\n");
        return 2;
    }
    int rc = 0;
    {
        SkinRows rows(wxString::FromUTF8(argv[1]), wxString::FromUTF8(argv[2]));
        const bool connected = num("connected", 1) != 0;
        rows.time->m_nPlayState = num("play", -1);
        for (CSkinnedSlider* s : {static_cast<CSkinnedSlider*>(rows.volume), static_cast<CSkinnedSlider*>(rows.balance),
                                  static_cast<CSkinnedSlider*>(rows.preamp)})
            s->SetEnabled(connected);
        for (CEqBandSlider* band : rows.bands)
            band->SetEnabled(connected);
        rows.volume->SetPos(num("vol", 0));
        rows.balance->SetPos(num("bal", 0));
        if (state.count("eq")) {
            std::stringstream in(state["eq"]);
            std::string v;
            for (int i = 0; i < 11 && std::getline(in, v, ','); ++i)
                (i < 10 ? rows.bands[i] : rows.preamp)->SetPos(std::atoi(v.c_str()));
        }
        // The behaviour flags the views give their buttons: sticky ones show their down flag.
        for (const char* name : {"Eq_On_Btn", "Eq_AutoLoad_Btn", "Shuffle_Btn", "Repeat_Btn"})
            rows.buttons[name]->m_nFlags = CSkinnedButton::kSticky;
        for (const char* name : {"Rew_Btn", "Fwd_Btn"})
            rows.buttons[name]->m_nFlags = CSkinnedButton::kHoldCapable;
        rows.buttons["Eq_On_Btn"]->m_bDown = num("eqon", 0) != 0;
        rows.buttons["Eq_AutoLoad_Btn"]->m_bDown = num("auto", 0) != 0;
        rows.buttons["Shuffle_Btn"]->m_bDown = num("shuffle", 0) != 0;
        rows.buttons["Repeat_Btn"]->m_bDown = num("repeat", 0) != 0;
        if (num("kbps", 0))
            rows.kbps->SetNumber(num("kbps", 0));
        if (num("khz", 0))
            rows.khz->SetNumber(num("khz", 0));
        const std::string prefix = argv[3];
        // Where each control of the transport row lies, the marquee first: the browser tests
        // leave out only the marquee's text, where no other control lies above it.
        if (std::FILE* f = std::fopen((prefix + "-controls.txt").c_str(), "w")) {
            auto line = [&](const char* name, wxWindow* w) {
                const wxRect r = w->GetRect();
                std::fprintf(f, "%s %d %d %d %d\n", name, r.x, r.y, r.width, r.height);
            };
            line("Banner", rows.marquee);
            line("Time_Disp", rows.time);
            line("Volume_Sldr", rows.volume);
            line("Balance_Sldr", rows.balance);
            line("TrackBar_Sldr", rows.position);
            for (auto& [name, button] : rows.buttons)
                if (button->GetParent() == rows.transport)
                    line(name.c_str(), button);
            std::fclose(f);
        }
        if (!WritePpm(rows.RenderTransport(), prefix + "-transport.ppm") ||
            !WritePpm(rows.RenderEqualizer(), prefix + "-equalizer.ppm")) {
            std::fprintf(stderr, "cannot write %s-*.ppm\n", prefix.c_str());
            rc = 1;
        }
    }
    wxEntryCleanup();
    return rc;
}

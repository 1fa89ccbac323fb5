// CEqualizer: the ten-band equalizer of the player on the PC, with its preamplifier, the on and
// auto-load switches, the presets and the bit-rate and sample-rate displays. Changes the user
// makes go to the server; the server's reports move the controls (IEqualizerView).
#pragma once

#include "link/FramePanes.h"
#include "skin/EqPresets.h"
#include "skin/IViewHost.h"

#include <wx/window.h>

#include <array>
#include <memory>

class CBackgroundPicture;
class CSkinFile;
class CEqBandSlider;
class CNumberDisplay;
class CSkinnedButton;
class wxScrollEvent;
class wxThreadEvent;

class CEqualizer : public wxWindow, public IEqualizerPane
{
public:
    static constexpr int kSliderMax = 63;

    // Builds the controls and runs the initial update; the sliders stay disabled until
    // OnConnected.
    CEqualizer(wxWindow* parent, wxWindowID id, const wxSize& size, std::unique_ptr<IViewHost> host);
    ~CEqualizer() override;

    // Takes every control's look from the host's current skin; the ten bands stand side by
    // side, band k at the element's x + k * (band 0's width).
    void ApplySkin() override;

    // Moves the ten bands to preset `index` and asks the server to apply it (400, 101 + index);
    // an index outside 0 ... 16 does nothing.
    void ApplyPreset(int index);

    // Opens the presets dialog modally (full-screen mode is suspended around it).
    void ShowPresets();

    // IEqualizerView
    void SetEqValue(int value, int index) override;
    void SetStreamFormat(int sampleRate, int bitRate) override;
    void OnConnected() override;
    void OnDisconnected() override;

    // Controls, for tests.
    CEqBandSlider* GetBand(int band) const { return m_pBands.at(static_cast<size_t>(band)); }
    CEqBandSlider* GetPreamp() const { return m_pPreamp; }
    CSkinnedButton* GetOnButton() const { return m_pOn; }
    CSkinnedButton* GetAutoLoadButton() const { return m_pAutoLoad; }
    CSkinnedButton* GetPresetsButton() const { return m_pPresets; }
    CNumberDisplay* GetBitRateDisplay() const { return m_pBitRate; }
    CNumberDisplay* GetSampleRateDisplay() const { return m_pSampleRate; }
    CBackgroundPicture* GetBackground() const { return m_pBackground; }

private:
    void ApplySkinFrom(const CSkinFile* skin);
    void OnButton(wxCommandEvent& event);
    void OnSliderRelease(wxScrollEvent& event);
    void OnApplyPreset(wxThreadEvent& event);
    void OnSize(wxSizeEvent& event);
    void Send(int code, int value1, int value2);
    template <typename F> void ForEachSlider(F f);

    std::unique_ptr<IViewHost> m_pHost;
    CEqBandSlider* m_pPreamp = nullptr;
    CNumberDisplay* m_pBitRate = nullptr;
    CNumberDisplay* m_pSampleRate = nullptr;
    std::array<CEqBandSlider*, kEqBandCount> m_pBands{}; // band 0 ... band 9
    CBackgroundPicture* m_pBackground = nullptr;
    CSkinnedButton* m_pPresets = nullptr;
    CSkinnedButton* m_pOn = nullptr;
    CSkinnedButton* m_pAutoLoad = nullptr;
};

// MainControl: the transport view. Its buttons and sliders drive the player on the PC through
// the document; what the server reports comes back through ITransportView (play state, track
// length, elapsed time, title, repeat/shuffle, volume/balance) and the play clock's ticks.
#pragma once

#include "link/FramePanes.h"
#include "skin/IViewHost.h"

#include <wx/window.h>

#include <array>
#include <memory>

class CBackgroundPicture;
class CCoverArt;
class CSkinFile;
class CBalanceSlider;
class CSkinnedButton;
class CSkinnedSlider;
class CTimeDisplay;
class CTitleMarquee;
class CTrackSlider;
class wxScrollEvent;
class wxThreadEvent;

class MainControl : public wxWindow, public IMainControlPane
{
public:
    // Builds the controls and runs the initial update (skin, flags, ranges, start values). The
    // sliders stay disabled until OnConnected.
    MainControl(wxWindow* parent, wxWindowID id, const wxSize& size, std::unique_ptr<IViewHost> host);
    ~MainControl() override;

    // Takes every control's look from the host's current skin.
    void ApplySkin() override;

    // Hardware-button actions "Volume Up" / "Volume Down": the volume moves by 5 (clamped) and
    // the new value goes to the server.
    void VolumeUp() override;
    void VolumeDown() override;

    // A command of the view: a button's tap, the time display's tap, or the hardware-button
    // commands (1007, 1013, 1081, 1082). False when the id is not one of the view's.
    bool HandleCommand(int id);

    // ITransportView
    int GetPlayState() const override;
    void SetPlayState(int state) override;
    int GetTrackLength() const override { return m_nTrackLength; }
    void SetTrackLength(int seconds) override { m_nTrackLength = seconds; }
    void SetElapsed(int seconds) override;
    void RedrawTime() override;
    bool IsTitleEmpty() const override;
    void SetTitle(const wxString& title) override;
    void RefreshTitleTime() override;
    void ClearTitle() override;
    void SetCoverArt(const wxImage& image) override;
    void SetRepeatShuffle(bool shuffle, bool repeat) override;
    void SetVolumeBalance(int volume, int balance) override;
    void OnTick() override;
    void OnConnected() override;
    void OnDisconnected() override;
    void ShowStatus(const wxString& text) override;

    // IMainControlPane
    int GetElapsed() const override { return m_nElapsed; }
    wxString GetTitle() const override;
    int GetVolume() const override;
    bool IsShuffleOn() const override;
    bool IsRepeatOn() const override;

    // State and controls, for the frame and for tests.
    bool IsRemainingMode() const { return m_bRemaining; }
    bool IsFollowing() const { return m_bFollow; }
    int GetPollCounter() const { return m_nPollCounter; }
    CSkinnedButton* GetButton(int id) const;
    CSkinnedSlider* GetVolumeSlider() const;
    CBalanceSlider* GetBalanceSlider() const { return m_pBalance; }
    CTrackSlider* GetPositionSlider() const { return m_pPosition; }
    CTimeDisplay* GetTimeDisplay() const { return m_pTime; }
    CTitleMarquee* GetMarquee() const { return m_pMarquee; }
    CBackgroundPicture* GetBackground() const { return m_pBackground; }
    CCoverArt* GetCoverArt() const { return m_pCover; }

private:
    void ApplySkinFrom(const CSkinFile* skin);
    void OnButton(wxCommandEvent& event);
    void OnMenu(wxCommandEvent& event);
    void OnSliderRelease(wxScrollEvent& event);
    void OnButtonHeld(wxThreadEvent& event);
    void OnTrackDrag(wxThreadEvent& event);
    void OnSize(wxSizeEvent& event);
    void SendPlayerCommand(int command);
    void ShowTime(int seconds);
    void StepVolume(int delta);

    std::unique_ptr<IViewHost> m_pHost;
    CBackgroundPicture* m_pBackground = nullptr;
    CTitleMarquee* m_pMarquee = nullptr;
    CCoverArt* m_pCover = nullptr;
    CTrackSlider* m_pPosition = nullptr;
    CTimeDisplay* m_pTime = nullptr;
    CBalanceSlider* m_pBalance = nullptr;
    CSkinnedSlider* m_pVolume = nullptr;
    CSkinnedButton* m_pRewind = nullptr;
    CSkinnedButton* m_pPlay = nullptr;
    CSkinnedButton* m_pPause = nullptr;
    CSkinnedButton* m_pStop = nullptr;
    CSkinnedButton* m_pForward = nullptr;
    CSkinnedButton* m_pRepeat = nullptr;
    CSkinnedButton* m_pShuffle = nullptr;
    std::array<CSkinnedButton*, 4> m_pAux{};

    int m_nTrackLength = 0;  // seconds; -1 unknown to the server, -2 stopped; below 1: no length
    int m_nElapsed = 0;
    bool m_bRemaining = false; // the time display counts down
    int m_nPollCounter = 0;
    bool m_bFollow = true;     // the clock moves the position slider (false while it is dragged)
};

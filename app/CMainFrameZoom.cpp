// The main frame's zoom: the choice at start (the setting, else the screen), and a change,
// which keeps every row and column at its size in skin pixels.
#include "app/CMainFrame.h"

#include "app/CCommandBar.h"
#include "app/CFrameHooks.h"
#include "app/MenuZoom.h"
#include "app/CRemSplitterWnd.h"
#include "app/CSettingsStore.h"
#include "app/ZoomChoice.h"
#include "base/CommandIds.h"
#include "skin/SkinZoom.h"

#include <wx/display.h>

int CMainFrame::ZoomAtStart() const
{
    if (const std::optional<int> chosen = ZoomFromSetting(m_store.ReadInt(SECTION_MISC, VALUE_ZOOM, NO_ZOOM_SETTING)))
        return *chosen;
    return StartZoomFromScreen()(*this, ROWS_HEIGHT + CCommandBar::HEIGHT);
}

// The clamped value is stored, so an out-of-range zoom never reaches the settings; SetZoom clamps
// again for its own use.
void CMainFrame::OnZoomCommand(int zoom)
{
    m_store.WriteInt(SECTION_MISC, VALUE_ZOOM, ClampZoom(zoom));
    SetZoom(zoom);
}

void CMainFrame::SetZoom(int zoom)
{
    zoom = ClampZoom(zoom);
    // Ticked before the early return, so the menu is right even when the zoom stays the same. The
    // menu ids must be consecutive: zoom 3 ticks ID_ZOOM_1 + 2.
    CheckMenuItem(ID_ZOOM_1 + zoom - 1, true);
    if (zoom == m_nZoom)
        return;
    // The old zoom is kept because m_nZoom changes before the sizes are converted. Multiplying
    // first limits the rounding: from zoom 2 to 3, 150 pixels become 225 and 151 become 226.
    const int from = m_nZoom;
    m_nZoom = zoom;
    // Every row and column keeps its size in skin pixels.
    const auto rescale = [from, zoom](int pixels) { return pixels * zoom / from; };
    for (CRemSplitterWnd* splitter : {m_pMainSplitter, m_pMakerSplitter, m_pEditorSplitter, m_pPlaylistSplitter}) {
        if (!splitter)
            continue;
        for (int row = 0; row < splitter->GetRowCount(); ++row)
            splitter->SetRowInfo(row, rescale(splitter->GetRowIdeal(row)));
        for (int col = 0; col < splitter->GetColumnCount(); ++col)
            splitter->SetColumnInfo(col, rescale(splitter->GetColumnIdeal(col)));
    }
    if (m_pMakerSplitter)
        m_pMakerSplitter->SetGaps(Zoomed(7), Zoomed(7));
    if (m_pCommandBar)
        m_pCommandBar->SetZoom(zoom);
    ApplyMenuZoom(zoom);
    // In full screen the window size is left alone; ApplyFullScreen corrects it on leaving, from
    // the zoom it noted on entering.
    if (!IsFullScreen()) {
        const wxSize client = GetClientSize();
        SetClientSize(Zoomed(VIEW_WIDTH), rescale(client.y));
    }
    RecalcLayout();
    ApplySkinToPanes();
    for (CRemSplitterWnd* splitter : {m_pMainSplitter, m_pMakerSplitter, m_pEditorSplitter, m_pPlaylistSplitter})
        if (splitter)
            splitter->RecalcLayout();
    PlaylistToolBarPane().LayoutButtons();
    EditorToolBarPane().LayoutButtons();
    Refresh();
}

#include "views/CLibraryPane.h"

#include "link/CZandrelDoc.h"
#include "views/CPlayMakerPane1.h"
#include "views/ListLook.h"
#include "skin/SkinNames.h"

#include <wx/srchctrl.h>
#include <wx/stattext.h>

namespace {
// A search waits for the keys to pause this long; a newer keystroke replaces the older search.
const int kTypingPauseMs = 60;
// A search run again after a library change waits this long at a time for a drag or a popup.
const int kBusyRetryMs = 100;
const char kHint[] = "Find artist, album, track";

int LetterCount(const wxString& text)
{
    int letters = 0;
    for (wxUniChar c : text)
        if (!wxIsspace(c))
            ++letters;
    return letters;
}
} // namespace

CLibraryPane::CLibraryPane(wxWindow* parent, const wxSize& size, std::unique_ptr<IListHost> host)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, size, wxBORDER_NONE), m_pHost(std::move(host)), m_typing(this), m_rerun(this)
{
    m_pSearch = new wxSearchCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
    m_pSearch->SetDescriptiveText(kHint);
    m_pSearch->ShowCancelButton(true);
    m_pNote = new wxStaticText(this, wxID_ANY, wxString());
    m_pNote->SetWindowVariant(wxWINDOW_VARIANT_SMALL);
    m_pNote->Hide();
    m_searchFont = m_pSearch->GetFont();
    m_noteFont = m_pNote->GetFont();
    // The tree gets its host; the pane keeps a host of its own.
    m_pTree = new CPlayMakerPane1(this, size, std::make_unique<CForwardingListHost>(*m_pHost));
    m_pTree->OnResultsEndShown([this] { ShowMoreResults(); });
    m_pSearch->Bind(wxEVT_TEXT, &CLibraryPane::OnText, this);
    m_pSearch->Bind(wxEVT_SEARCH_CANCEL, [this](wxCommandEvent&) { m_pSearch->Clear(); });
    m_pSearch->Bind(wxEVT_CHAR_HOOK, &CLibraryPane::OnSearchKey, this);
    Bind(wxEVT_SIZE, &CLibraryPane::OnSize, this);
    Bind(wxEVT_TIMER, &CLibraryPane::OnTimer, this);
    // The pane's focus is the tree's.
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent&) { m_pTree->SetFocus(); });
    ApplySkin();
    LayoutChildren();
}

void CLibraryPane::ApplySkin()
{
    const ListColours colours = FindListColours(m_pHost->GetSkin(), SkinNames::PlaylistBackground);
    SetBackgroundColour(colours.back);
    m_pSearch->SetBackgroundColour(colours.back); // where the toolkit lets an entry take colours
    m_pSearch->SetForegroundColour(colours.text);
    m_pNote->SetForegroundColour(colours.text);
    // The field and the note grow with the zoom, as the tree's rows do.
    const bool zoomed = ApplyListFont(*m_pSearch, m_pHost->GetZoom(), m_searchFont);
    ApplyListFont(*m_pNote, m_pHost->GetZoom(), m_noteFont);
    m_pTree->ApplySkin();
    if (zoomed)
        LayoutChildren();
    Refresh();
}

CLibraryPane::~CLibraryPane()
{
    m_typing.Stop();
    m_rerun.Stop();
}

CPlayMakerPane1* CLibraryPane::TreeIn(wxWindow* pane)
{
    if (auto* libraryPane = dynamic_cast<CLibraryPane*>(pane))
        return libraryPane->GetTree();
    return dynamic_cast<CPlayMakerPane1*>(pane);
}

void CLibraryPane::LayoutChildren()
{
    const wxSize client = GetClientSize();
    int y = 0;
    const int fieldHeight = m_pSearch->GetBestSize().y;
    m_pSearch->SetSize(0, y, client.x, fieldHeight);
    y += fieldHeight;
    if (m_pNote->IsShown()) {
        const int noteHeight = m_pNote->GetBestSize().y;
        m_pNote->SetSize(2, y, client.x - 4, noteHeight);
        y += noteHeight;
    }
    m_pTree->SetSize(0, y, client.x, std::max(0, client.y - y));
}

void CLibraryPane::OnSize(wxSizeEvent& event)
{
    event.Skip();
    LayoutChildren();
}

wxString CLibraryPane::GetNote() const { return m_pNote->IsShown() ? m_pNote->GetLabel() : wxString(); }

void CLibraryPane::SetNote(const wxString& note)
{
    const bool show = !note.empty();
    if (show == m_pNote->IsShown() && note == m_pNote->GetLabel())
        return;
    m_pNote->SetLabel(note);
    m_pNote->Show(show);
    LayoutChildren();
}

void CLibraryPane::FocusSearch()
{
    m_pSearch->SetFocus();
    m_pSearch->SelectAll();
}

void CLibraryPane::OnText(wxCommandEvent&) { m_typing.StartOnce(kTypingPauseMs); }

void CLibraryPane::OnTimer(wxTimerEvent& event)
{
    if (&event.GetTimer() == &m_rerun)
        RunSearchAgain();
    else
        RunSearch();
}

void CLibraryPane::OnSearchKey(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_ESCAPE && !m_pSearch->IsEmpty()) {
        m_pSearch->Clear();
        RunSearch();
        return;
    }
    event.Skip();
}

void CLibraryPane::RunSearch()
{
    // A newer search: the results that a library change would have rebuilt are gone.
    m_bRerunPending = false;
    m_rerun.Stop();
    m_nHits = kMaxHits;
    Search();
}

void CLibraryPane::ShowMoreResults()
{
    if (!m_bFiltering || !m_bTruncated || m_bAwaitingIndex || m_pTree->IsBusy())
        return;
    m_nHits += kMaxHits;
    Search(true);
}

void CLibraryPane::Search(bool more)
{
    m_typing.Stop();
    const wxString query = m_pSearch->GetValue();
    const std::vector<std::string> words = SearchWords(query.utf8_string());
    m_bAwaitingIndex = false;
    m_bTruncated = false;
    if (words.empty()) {
        SetNote(wxString());
        if (m_bFiltering) {
            // Back as it was, with the same artists open; the index stays for the next search.
            m_bFiltering = false;
            m_pTree->FillFromLibrary();
            m_pTree->OpenArtists(m_openBefore);
        }
        return;
    }
    if (m_pHost->GetDocument().IsIndexing()) {
        // Folded on the worker once the library was shown: the search runs when it is in.
        m_bAwaitingIndex = true;
        SetNote(kIndexingNote);
        return;
    }
    // Built on the worker after the library came, and kept up to date by every change to it.
    const LibraryIndex& index = m_pHost->GetDocument().SearchIndex();
    if (!m_bFiltering) {
        m_openBefore = m_pTree->GetOpenArtists();
        m_bFiltering = true;
    }
    const SearchResult result = index.Find(words, m_nHits);
    m_bTruncated = result.truncated;
    m_pTree->ShowResults(index, result, more);
    if (LetterCount(query) >= 3 && index.HasMissingTracks())
        SetNote(kMissingTracksNote);
    else if (result.truncated)
        SetNote(kTruncatedNote);
    else
        SetNote(wxString());
}

void CLibraryPane::SearchIndexReady()
{
    if (m_bAwaitingIndex)
        RunSearch();
}

void CLibraryPane::KeepView()
{
    // Kept once: until the search runs again the tree may already have changed.
    if (m_bFiltering && !m_bRerunPending)
        m_keptView = m_pTree->GetViewState();
}

void CLibraryPane::LibraryChanged()
{
    if (!m_bFiltering || m_bRerunPending)
        return;
    m_bRerunPending = true;
    CallAfter([this] { RunSearchAgain(); });
}

void CLibraryPane::RunSearchAgain()
{
    if (!m_bRerunPending)
        return;
    if (!m_bFiltering) {
        m_bRerunPending = false;
        return;
    }
    if (m_pTree->IsBusy()) {
        // The dragged or pressed item must stay; the results follow when it is let go.
        m_rerun.StartOnce(kBusyRetryMs);
        return;
    }
    m_bRerunPending = false;
    Search();
    if (m_bFiltering)
        m_pTree->RestoreViewState(m_keptView);
}

void CLibraryPane::FillFromLibrary()
{
    KeepView();
    m_pTree->FillFromLibrary();
    if (m_bFiltering)
        m_openBefore.clear(); // a new library: nothing to bring back open
    LibraryChanged();
}

long CLibraryPane::RefreshArtist(const wxString& name, const wxString& xml)
{
    KeepView();
    const long hr = m_pTree->RefreshArtist(name, xml);
    LibraryChanged();
    return hr;
}

long CLibraryPane::MergeArtist(pugi::xml_node artist)
{
    KeepView();
    return m_pTree->MergeArtist(artist);
}

void CLibraryPane::SortArtists()
{
    KeepView();
    m_pTree->SortArtists();
    LibraryChanged();
}

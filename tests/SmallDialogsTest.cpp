// The small dialogs: Save As (the title checks and the frame's use of it) and the About box.
#include "app/CAboutDlg.h"
#include "app/CMainFrame.h"
#include "app/CSaveAsDlg.h"
#include "app/CSettingsStore.h"
#include "base/CommandIds.h"
#include "link/CZandrelDoc.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/Pump.h"
#include "tests/support/RecordingPanes.h"
#include "tests/support/TempDir.h"

#include "tests/support/UserInput.h"

#include <gtest/gtest.h>
#include <wx/timer.h>
#include <wx/testing.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <functional>

namespace {

TEST(SaveTitle, ForbiddenCharactersEmptyAndAccepted)
{
    struct Case
    {
        const char* title;
        SaveTitleCheck expected;
    };
    const Case cases[] = {
        {"", SaveTitleCheck::Empty},
        {"Party mix", SaveTitleCheck::Ok},
        {"Rock - 1990s", SaveTitleCheck::Ok},   // a hyphen is fine
        {"   ", SaveTitleCheck::Ok},            // spaces only are not empty
        {"a/b", SaveTitleCheck::Forbidden},
        {"a\\b", SaveTitleCheck::Forbidden},
        {"say \"hi\"", SaveTitleCheck::Forbidden},
        {"|", SaveTitleCheck::Forbidden}, {"<", SaveTitleCheck::Forbidden}, {">", SaveTitleCheck::Forbidden},
        {"*", SaveTitleCheck::Forbidden}, {":", SaveTitleCheck::Forbidden}, {"?", SaveTitleCheck::Forbidden},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckSaveTitle(c.title), c.expected) << c.title;
    // The table above tries each of the nine characters this text lists, so a change to the
    // forbidden set has to reach the check, the message and the table together.
    EXPECT_EQ(std::string(SAVE_TITLE_MESSAGE),
              "The title cannot include the following characters: \n |<>*:/\"?\\");
}

TEST(SaveAsDialog, SaveRefusesEmptyAndForbiddenTitles)
{
    MessageBoxRecorder boxes;
    CSaveAsDlg dialog(nullptr);
    EXPECT_EQ(dialog.GetTitle(), "Save As...");
    EXPECT_EQ(dialog.GetTitleEdit()->GetId(), CSaveAsDlg::IDC_TITLE);

    // TryAccept is called directly, without a modal loop, so a refusal shows only in its result,
    // in the recorded boxes and in m_strTitle.
    EXPECT_FALSE(dialog.TryAccept()); // empty: nothing at all
    EXPECT_TRUE(boxes.boxes.empty());

    dialog.GetTitleEdit()->SetValue("AC/DC");
    EXPECT_FALSE(dialog.TryAccept());
    // This has to stop the test on failure, because the next lines read the first recorded box.
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, SAVE_TITLE_MESSAGE);
    EXPECT_TRUE(boxes.boxes[0].style & wxICON_STOP);
    EXPECT_EQ(dialog.GetTitleEdit()->GetValue(), "AC/DC"); // left for the user to fix
    // The member is filled only when a title is accepted; a refused one stays in the edit field
    // alone.
    EXPECT_TRUE(dialog.m_strTitle.empty());

    dialog.GetTitleEdit()->SetValue("AC-DC");
    EXPECT_TRUE(dialog.TryAccept());
    EXPECT_EQ(dialog.m_strTitle, "AC-DC");
    EXPECT_EQ(dialog.GetReturnCode(), wxID_OK);
    EXPECT_EQ(boxes.boxes.size(), 1u);
}

// Answers the Save As dialog as a user would: types `text`, then presses Save (and Cancel when
// Save did not end it) or Cancel.
class TypeIntoSaveAs : public wxExpectModalBase<CSaveAsDlg, TypeIntoSaveAs>
{
public:
    TypeIntoSaveAs(wxString text, bool save) : m_text(std::move(text)), m_save(save) {}

protected:
    // The value returned here becomes the result of ShowModal, whose own loop never runs under the
    // test hook. For "what?" with save set, TryAccept refuses and the caller gets wxID_CANCEL,
    // just as if the user had given up.
    int OnInvoked(CSaveAsDlg* dialog) const override
    {
        dialog->GetTitleEdit()->SetValue(m_text);
        if (m_save && dialog->TryAccept())
            return wxID_OK;
        return wxID_CANCEL;
    }

private:
    wxString m_text;
    bool m_save;
};

class SaveFromFrame : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The frame is built on the document, the settings and the store, so the document has to
        // exist first. It also outlives the frame, which TearDown destroys before the fixture's
        // members go.
        doc = std::make_unique<CZandrelDoc>(app);
        frame = new CMainFrame(*doc, app, store);
        ASSERT_TRUE(frame->Create());
        // Destroy events of child windows travel up to the frame too, so the sender is compared;
        // otherwise the first child to go would end the wait in TearDown too early.
        frame->Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& e) {
            destroyed |= e.GetEventObject() == frame;
            e.Skip();
        });
        // Calls logged while the frame was being created are dropped, so the tests can compare the
        // whole log with just what saving caused.
        log.clear();
    }
    void TearDown() override
    {
        // Destroy on a top-level window only schedules the deletion. The events are pumped until
        // the frame is really gone, since it must not outlive the document and the settings.
        frame->Destroy();
        PumpUntil([this] { return destroyed; }, 2000);
    }
    void SaveList()
    {
        // The menu command is handled synchronously, so the dialog opens and is answered before
        // SaveList returns. That is what lets wxTEST_DIALOG wrap the call.
        wxCommandEvent event(wxEVT_MENU, ID_SAVE_THIS_LIST);
        frame->ProcessWindowEvent(event);
    }

    CallLog log;
    int mainHeight = 100, eqHeight = 75;
    // Members are initialised in declaration order: the log and both heights must stand above the
    // hooks, which are made from them, and the directory above the store.
    ScopedFrameHooks hooks{RecordingHooks(log, mainHeight, eqHeight)};
    TempDir dir;
    CSettingsStore store{dir / "Zandrel.conf"};
    CAppSettings app;
    std::unique_ptr<CZandrelDoc> doc;
    CMainFrame* frame = nullptr;
    bool destroyed = false;
};

TEST_F(SaveFromFrame, TitleGoesToTheEditorOnlyAfterSave)
{
    MessageBoxRecorder boxes;
    // Of the three rounds, the first is saved, the second is cancelled with text typed in, and the
    // third is refused for its question mark. Hence one log entry and one message box.
    wxTEST_DIALOG(SaveList(), TypeIntoSaveAs("Road trip", true));
    wxTEST_DIALOG(SaveList(), TypeIntoSaveAs("Not this", false));
    wxTEST_DIALOG(SaveList(), TypeIntoSaveAs("what?", true));
    EXPECT_EQ(log, (CallLog{"editor.SaveAs Road trip"}));
    EXPECT_EQ(boxes.boxes.size(), 1u);
}

TEST_F(SaveFromFrame, ASavedTitleIsReplacedOnlyAfterTheUserSaidYes)
{
    // The recording playlists pane has one saved playlist, "Saved".
    std::vector<RecordedBox> boxes;
    // The handler captures this by reference, so changing it later changes the user's answer
    // without installing a new handler.
    int answer = wxNO;
    SetMessageBoxHandler([&](const wxString& text, long style) {
        boxes.push_back({text, style});
        return answer;
    });
    wxTEST_DIALOG(SaveList(), TypeIntoSaveAs("Saved", true)); // No: the dialog stays, then Cancel
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Replace the saved playlist \"Saved\"?");
    // Masking and comparing demands all the bits, both buttons and the icon; a plain truth test
    // would pass with any one of them.
    EXPECT_EQ(boxes[0].style & (wxYES_NO | wxICON_QUESTION), wxYES_NO | wxICON_QUESTION);
    EXPECT_TRUE(log.empty());
    answer = wxYES;
    wxTEST_DIALOG(SaveList(), TypeIntoSaveAs("Saved", true));
    // Titles compare exactly: another case is another playlist, saved without a question.
    wxTEST_DIALOG(SaveList(), TypeIntoSaveAs("saved", true));
    // The handler refers to locals of this test, so it is taken out before they go out of scope.
    SetMessageBoxHandler({});
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_EQ(log, (CallLog{"editor.SaveAs Saved", "editor.SaveAs saved"}));
}

TEST(AboutDialog, TextsAndLink)
{
    CAboutDlg dialog(nullptr);
    EXPECT_EQ(dialog.GetTitle(), "About Zandrel");
    std::vector<wxString> texts;
    for (wxWindow* child : dialog.GetChildren())
        if (!child->GetLabel().empty())
            texts.push_back(child->GetLabel());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Zandrel - version 2.85"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "__________________"), texts.end());

    wxWindow* link = dialog.GetLink();
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->GetId(), CAboutDlg::IDC_LINK);
    const wxFont font = link->GetFont();
    EXPECT_TRUE(font.GetUnderlined());
    EXPECT_EQ(font.GetFaceName(), "Arial");
    EXPECT_EQ(font.GetPixelSize().y, 14);
    EXPECT_EQ(link->GetForegroundColour(), wxColour(0, 0, 255));
}

TEST(AboutDialog, EveryTextFitsAndTheBoxHasNoLargeEmptyArea)
{
    auto* dialog = new CAboutDlg(nullptr);
    dialog->Show();
    PumpFor(50);
    // Placed at the origin, this rectangle is in the same coordinates as the children's
    // rectangles, so the two can be compared directly.
    const wxRect client(dialog->GetClientSize());
    std::vector<std::pair<int, int>> spans; // the rows the controls cover
    for (wxWindow* child : dialog->GetChildren()) {
        const wxRect r = child->GetRect();
        EXPECT_TRUE(client.Contains(r)) << child->GetLabel() << " lies outside the box";
        // A text cut by its own width shows less than it says (a line longer than the box).
        EXPECT_LE(child->GetBestSize().x, r.width) << child->GetLabel();
        EXPECT_LE(child->GetBestSize().y, r.height) << child->GetLabel();
        // GetBottom is the last row inside the control, so one is added to get an exclusive end: a
        // control at 10 with height 20 gives 10 to 30.
        spans.emplace_back(r.GetTop(), r.GetBottom() + 1);
    }
    std::sort(spans.begin(), spans.end());
    // A sweep from the top finds the tallest uncovered band. Spans 10-30, 20-25 and 50-60 in a
    // height of 100 give gaps of 10, none and 20, then 40 below the last, which is not under 25
    // and would fail. Keeping the maximum end stops the nested 20-25 from moving the edge back up.
    int covered = 0, largestGap = 0;
    for (const auto& [top, bottom] : spans) {
        largestGap = std::max(largestGap, top - covered);
        covered = std::max(covered, bottom);
    }
    largestGap = std::max(largestGap, client.height - covered);
    EXPECT_LT(largestGap, client.height / 4);
    // The second line about the maker is whole.
    wxString all;
    for (wxWindow* child : dialog->GetChildren())
        all += child->GetLabel() + " ";
    // Labels may be broken over lines; with the breaks turned into spaces the whole sentence can
    // be found.
    all.Replace("\n", " ");
    EXPECT_NE(all.Find(ABOUT_MAKER_LINE2), wxNOT_FOUND);
    dialog->Destroy();
    PumpFor(10);
}

TEST(AboutDialog, TheButtonAndEscapeCloseIt)
{
    // Both through the display server, as a user closes it.
    for (bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "OK");
        CAboutDlg dialog(nullptr);
        bool closedByUs = false;
        wxTimer fallback;
        fallback.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            closedByUs = true;
            dialog.EndModal(wxID_CANCEL);
        });
        // Queued before ShowModal, this runs inside the modal loop, and the short pump gives the
        // box time to appear before input is sent.
        dialog.CallAfter([&] {
            PumpFor(80);
            if (escape) {
                user::Key(WXK_ESCAPE);
            } else {
                wxWindow& ok = *dialog.GetOkButton();
                user::Click(ok, wxPoint(ok.GetClientSize().x / 2, ok.GetClientSize().y / 2));
            }
            // Started only after the input, this ends a dialog that ignored it, so the test fails
            // with wxID_CANCEL instead of hanging.
            fallback.StartOnce(1500);
        });
        EXPECT_EQ(dialog.ShowModal(), wxID_OK);
        EXPECT_FALSE(closedByUs);
    }
}

// Taps the link of the About box.
class TapAboutLink : public wxExpectModalBase<CAboutDlg, TapAboutLink>
{
protected:
    int OnInvoked(CAboutDlg* dialog) const override
    {
        // With no modal loop running, the result has to come from the return code the click
        // handler left in the dialog.
        dialog->OnLinkClicked();
        return dialog->GetReturnCode();
    }
};

TEST(AboutDialog, TappingTheLinkOpensTheBrowserAndCloses)
{
    for (bool browserStarts : {true, false}) {
        std::vector<wxString> opened;
        // The launcher records the address instead of starting a browser, and its result plays
        // both a successful and a failed start.
        SetBrowserLauncher([&](const wxString& url) {
            opened.push_back(url);
            return browserStarts;
        });
        int result = 0;
        wxTEST_DIALOG(result = CAboutDlg(nullptr).ShowModal(), TapAboutLink());
        EXPECT_EQ(result, wxID_OK); // closes whether or not the browser started
        EXPECT_EQ(opened, (std::vector<wxString>{ABOUT_WEB_ADDRESS}));
    }
    SetBrowserLauncher({});
}

} // namespace

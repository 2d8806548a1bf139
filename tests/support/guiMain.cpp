// Entry point of the GUI test programs: an application object without a main
// window, initialised once, then every test runs inside it.
//
// Guards keep a GUI test from hanging or passing silently on toolkit trouble: a
// failed wxWidgets assertion fails the current test, and a modal dialog that no
// wxTEST_DIALOG expectation answers is cancelled and reported instead of
// waiting for a user who is not there. An event loop is made active, since the
// test programs run none: without one, wxApp::Pending and Dispatch (and so
// pumpEvents) process nothing, and paints and size changes never arrive.
#include <string>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/modalhook.h>

#include "guiSupport.h"

namespace {


class CancelUnansweredDialogs : public wxModalDialogHook {
protected:
    int Enter(wxDialog* dialog) override
    {
        ADD_FAILURE() << "unexpected modal dialog \"" << dialog->GetTitle().utf8_string() << "\"";
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};

void failOnAssert(const wxString& file, int line, const wxString& function, const wxString& condition,
                  const wxString& message)
{
    ADD_FAILURE_AT(file.utf8_string().c_str(), line)
        << "wxWidgets assertion \"" << condition.utf8_string() << "\" failed in " << function.utf8_string()
        << ": " << message.utf8_string();
}

class GuiGuards : public ::testing::Environment {
public:
    void SetUp() override
    {
        wxSetAssertHandler(failOnAssert);
        hook.Register();
        if (!wxEventLoopBase::GetActive())
            wxEventLoopBase::SetActive(&loop);
    }
    void TearDown() override
    {
        if (wxEventLoopBase::GetActive() == &loop)
            wxEventLoopBase::SetActive(nullptr);
        hook.Unregister();
    }

private:
    CancelUnansweredDialogs hook;
    wxGUIEventLoop loop;
};

}  // namespace

class GuiTestApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

wxIMPLEMENT_APP_NO_MAIN(GuiTestApp);

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (!wxEntryStart(argc, argv))
        return 2;
    wxTheApp->CallOnInit();
    // The display's window manager starts beside this program; a frame shown
    // before it runs is taken over and resized a moment later.
    waitForWindowManager();
    ::testing::AddGlobalTestEnvironment(new GuiGuards);
    int rc = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return rc;
}

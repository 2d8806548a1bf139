// Keeps a GUI test from hanging or passing silently on toolkit trouble: a
// failed wxWidgets assertion fails the current test, and a modal dialog that no
// wxTEST_DIALOG expectation answers is cancelled and reported instead of
// waiting for a user who is not there. Also makes an event loop active, since
// the test programs run none: without one, wxApp::Pending and Dispatch (and so
// pumpEvents) process nothing, and paints and size changes never arrive.
#include <string>

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/modalhook.h>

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

::testing::Environment* const guards = ::testing::AddGlobalTestEnvironment(new GuiGuards);

}  // namespace

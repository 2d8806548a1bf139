// The main window for the tests of opening paths (command line, drops) and of
// exporting pictures: what the tests read back, and the NIfTI branch recorded
// instead of run.
#ifndef ORVO_TEST_SHELL_WINDOW_H
#define ORVO_TEST_SHELL_WINDOW_H

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

#include "viewsProbe.h"

class ShellWindow : public ViewsProbe {
public:
    std::vector<wxString> niftiPaths;  // paths OpenPath handed to the NIfTI branch

    wxString status() const { return GetStatusBar()->GetStatusText(0); }
    bool exportEnabled() const { return m_menuFileExportImage->IsEnabled(); }
    wxMenuItem* exportItem() const { return m_menuFileExportImage; }
    wxMenu* fileMenu() const { return m_menuFile; }
    InteractionMode mode() const { return interactions ? interactions->getInteractionMode() : NONE; }

protected:
    bool OpenNIfTIPath(const wxString& path) override
    {
        niftiPaths.push_back(path);
        return false;
    }
};

// A message box with this caption whose text holds `fragment`; answered OK.
class ExpectMessage : public wxExpectModalBase<wxMessageDialog, ExpectMessage> {
public:
    ExpectMessage(const std::string& caption, const std::string& fragment) : caption(caption), fragment(fragment) {}

protected:
    int OnInvoked(wxMessageDialog* box) const override
    {
        EXPECT_EQ(box->GetTitle().utf8_string(), caption);
        EXPECT_NE(box->GetMessage().utf8_string().find(fragment), std::string::npos) << box->GetMessage();
        return wxID_OK;
    }

private:
    std::string caption, fragment;
};

// The phantom folder and a multi-frame file of a small synthetic series,
// written once per test program.
const std::string& shellPhantomFolder();
const std::string& multiFrameFile();

#endif

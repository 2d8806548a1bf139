// The main window for the tests of opening paths (command line, drops) and of
// exporting pictures: what the tests read back, and the NIfTI branch recorded
// instead of run.
#ifndef ORVO_TEST_SHELL_WINDOW_H
#define ORVO_TEST_SHELL_WINDOW_H

#include <string>
#include <vector>

#include <wx/menu.h>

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

// The phantom folder and a multi-frame file of a small synthetic series,
// written once per test program.
const std::string& shellPhantomFolder();
const std::string& multiFrameFile();

#endif

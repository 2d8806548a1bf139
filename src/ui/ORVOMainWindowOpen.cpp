// Opening a path given on the command line or dropped on the window: the path
// says which command it is for (a folder of DICOM slices, a DICOM file, a data
// set, a NIfTI file), and that command's own steps and boxes follow, without
// the dialogs that would otherwise ask for the path.
#include "ORVOMainWindow.h"

#include <filesystem>
#include <system_error>

#include <wx/dnd.h>
#include <wx/msgdlg.h>

#include "orvoLocalPath.h"

namespace {

// Files and folders dropped on the main window (or on any of its views).
class PathDropTarget : public wxFileDropTarget {
public:
    explicit PathDropTarget(ORVOMainWindow* window) : window(window) {}
    bool OnDropFiles(wxCoord, wxCoord, const wxArrayString& names) override { return window->DropPaths(names); }

private:
    ORVOMainWindow* window;
};

bool endsWithNoCase(const wxString& text, const char* suffix)
{
    return text.Lower().EndsWith(wxString(suffix));
}

}  // namespace

void ORVOMainWindow::AcceptDroppedPaths()
{
    SetDropTarget(new PathDropTarget(this));
}

// Waits for the first idle time with the frame on screen and laid out: the
// views are built in panels that have their size, as after a menu command.
// GTK sizes the status bar last; until it has, the frame's inside is a passing
// one (and an editor drawn at such a size makes cairo complain).
void ORVOMainWindow::OpenAtStart(const wxString& path)
{
    pathAtStart = path;
    Bind(wxEVT_IDLE, &ORVOMainWindow::openPathAtStart, this);
}

void ORVOMainWindow::openPathAtStart(wxIdleEvent& event)
{
    event.Skip();
    if (!IsShownOnScreen() || GetStatusBar()->GetSize().y <= 1) {
        event.RequestMore();
        return;
    }
    Unbind(wxEVT_IDLE, &ORVOMainWindow::openPathAtStart, this);
    if (OpenPath(pathAtStart))
        RefreshViews();
}

bool ORVOMainWindow::OpenPath(const wxString& path)
{
    std::string local;
    std::error_code error;
    if (toLocalPath(path, local) && std::filesystem::is_directory(local, error))
        return ImportDICOMDirectory(path);
    if (endsWithNoCase(path, ".dat"))
        return OpenORVOdataFile(path);
    if (endsWithNoCase(path, ".nii") || endsWithNoCase(path, ".nii.gz"))
        return OpenNIfTIPath(path);
    // Anything else, a missing path among them, goes to the DICOM file
    // import, whose boxes say why a file cannot be read.
    return ImportDICOMFile(path);
}

// The import runs once the drop is over, so that the program the files came
// from is not kept waiting for it.
bool ORVOMainWindow::DropPaths(const wxArrayString& paths)
{
    if (paths.size() != 1) {
        wxMessageBox(_("Drop one folder or file at a time: a folder of DICOM slices, a DICOM file, a data set "
                       "(.dat) or a NIfTI file."),
                     _("Opening a dropped file"), wxOK | wxICON_WARNING, nullptr);
        return false;
    }
    const wxString path = paths.front();
    CallAfter([this, path] {
        if (OpenPath(path))
            RefreshViews();
    });
    return true;
}

// NIfTI files are read by the import's NIfTI reader, which this build lacks.
bool ORVOMainWindow::OpenNIfTIPath(const wxString& path)
{
    return ImportNIfTIFile(path);
}

// The file choosers of the main window's commands.
#ifndef ORVO_CHOOSE_FILE_H
#define ORVO_CHOOSE_FILE_H

#include <wx/filedlg.h>

// Shows a file chooser over `parent` and puts the chosen path in `path`; false
// when it was cancelled. `name` names the chooser's window (GTK's chooser
// ignores the constructor's name argument, so it is set again).
inline bool chooseFile(wxWindow* parent, const wxString& message, const wxString& wildcard, long style,
                       const wxString& name, wxString* path)
{
    wxFileDialog dialog(parent, message, wxEmptyString, wxEmptyString, wildcard, style, wxDefaultPosition,
                        wxDefaultSize, name);
    dialog.SetName(name);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    *path = dialog.GetPath();
    return true;
}

#endif

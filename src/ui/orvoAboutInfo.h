// What the About box of the main window shows: product name, version,
// description, copyright, web site and developers.
#ifndef ORVO_ABOUT_INFO_H
#define ORVO_ABOUT_INFO_H

#include <wx/aboutdlg.h>

wxAboutDialogInfo orvoAboutInfo();

#endif

// The application object: starts the program with its one main window and
// opens the path given on the command line, if any.
#ifndef ORVO_WX_WIDGETS_APP_H
#define ORVO_WX_WIDGETS_APP_H

#include <wx/app.h>

class MyApp : public wxApp {
public:
    // Finds the program's data folder (a box says where it looked when there
    // is none, and the program ends), creates and shows the main window, and
    // has it open the command line's PATH once it is on screen.
    bool OnInit() override;
};

wxDECLARE_APP(MyApp);

#endif

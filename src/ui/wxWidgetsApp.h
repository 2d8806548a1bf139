// The application object: starts the program with its one main window.
#ifndef ORVO_WX_WIDGETS_APP_H
#define ORVO_WX_WIDGETS_APP_H

#include <wx/app.h>

class MyApp : public wxApp {
public:
    // Creates and shows the main window; there are no command-line options.
    bool OnInit() override;
};

wxDECLARE_APP(MyApp);

#endif

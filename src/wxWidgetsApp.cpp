/*
 * A wxWidgets program that ends during start-up.
 */
#include <wx/wx.h>

class MyApp : public wxApp {
public:
    // False makes wxWidgets skip the event loop.
    bool OnInit() override { return false; }
};

wxIMPLEMENT_APP(MyApp);

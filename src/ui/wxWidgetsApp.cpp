#include "wxWidgetsApp.h"

#include "ORVOMainWindow.h"

wxIMPLEMENT_APP(MyApp);

bool MyApp::OnInit()
{
    ORVOMainWindow* frame = new ORVOMainWindow(nullptr);
    frame->Show(true);
    SetTopWindow(frame);
    return true;
}

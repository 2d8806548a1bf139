// Commands of the painting, eraser and curvilinear reformatting tools.
#include "ORVOMainWindow.h"

bool ORVOMainWindow::DispatchToolCommand(wxCommandEvent&, bool*)
{
    return false;
}

bool ORVOMainWindow::DispatchToolScroll(wxScrollEvent&)
{
    return false;
}

// Commands of the painting and eraser tools, brush size and noise threshold.
#include "ORVOMainWindow.h"

bool ORVOMainWindow::DispatchToolCommand(wxCommandEvent&, bool*)
{
    return false;
}

bool ORVOMainWindow::DispatchToolScroll(wxScrollEvent&)
{
    return false;
}

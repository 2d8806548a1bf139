// Commands of curvilinear reformatting: crop, reset, depth slider and field, offset choice.
#include "ORVOMainWindow.h"

bool ORVOMainWindow::DispatchReformatCommand(wxCommandEvent&, bool*)
{
    return false;
}

bool ORVOMainWindow::DispatchReformatScroll(wxScrollEvent&)
{
    return false;
}

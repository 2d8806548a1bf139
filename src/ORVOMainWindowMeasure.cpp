// Commands of the measurement page.
#include "ORVOMainWindow.h"

bool ORVOMainWindow::DispatchMeasureCommand(wxCommandEvent&, bool*)
{
    return false;
}

// Open and save commands of the data-set files.
#include "ORVOMainWindow.h"

bool ORVOMainWindow::DispatchDataSetCommand(wxCommandEvent&, bool*)
{
    return false;
}

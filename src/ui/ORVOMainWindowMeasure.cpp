// Commands of the measurement page: new objects, deletion and the table.
#include "ORVOMainWindow.h"

#include "orvoInteractions.h"

namespace {

// Switches to the measuring mode first (which redraws the 3D view), so that
// right clicks place the object, then runs `step`. The page is disabled
// without a volume; a command that arrives anyway finds no view state.
void measuringStep(Interactions* interactions, void (Interactions::*step)())
{
    if (!interactions)
        return;
    interactions->setInteractionMode(MEASURING);
    (interactions->*step)();
}

}  // namespace

// Every command here ends normally, so the common tail always follows.
bool ORVOMainWindow::DispatchMeasureCommand(wxCommandEvent& event, bool* tail)
{
    switch (event.GetId()) {
    case wxID_NewPOR:
        measuringStep(interactions, &Interactions::addPOR);
        break;
    case wxID_NewPOI:
        measuringStep(interactions, &Interactions::addPOI);
        break;
    case wxID_NewLine:
        measuringStep(interactions, &Interactions::addLINE);
        break;
    case wxID_DeleteMeasurementPoint:
        measuringStep(interactions, &Interactions::removeTreePoint);
        break;
    case wxID_ViewMeasurementTable:
        // Non-modal: the table stays open beside the views while measuring.
        measurements_dialog->Show(true);
        break;
    default:
        return false;
    }
    *tail = true;
    return true;
}

// Measurement wrappers of the view state: they act on the 3D canvas's control
// volume, and remember the object being placed (tree_item: the item created or
// selected last).
#include "orvoInteractions.h"

#include "orvoControlVolume.h"
#include "wxGLVolumeRender.h"

// ---------------------------------------------------------------------------
// Measurements
// ---------------------------------------------------------------------------

void Interactions::addPOR()
{
    if (ControlVolume* cv = controlVolumeOf3D())
        tree_item = cv->addPOR();
}

void Interactions::addPOI()
{
    if (ControlVolume* cv = controlVolumeOf3D())
        tree_item = cv->addPOI();
}

void Interactions::addLINE()
{
    if (ControlVolume* cv = controlVolumeOf3D())
        tree_item = cv->addLINE();
}

// The current item is kept: deleting it again deletes nothing.
void Interactions::removeTreePoint()
{
    if (ControlVolume* cv = controlVolumeOf3D()) {
        cv->removeTreeItem(tree_item);
        cv->LoadControlVolume();
    }
}

// Rebuilding the table here also brings in labels renamed in the tree.
void Interactions::TreeClick(wxTreeEvent& event)
{
    tree_item = event.GetItem();
    if (ControlVolume* cv = controlVolumeOf3D())
        cv->calcMeasurementsGrid();
}

void Interactions::setMeasurementsGrid(wxGrid* grid)
{
    if (ControlVolume* cv = controlVolumeOf3D())
        cv->setMeasurementsGrid(grid);
}

// ---------------------------------------------------------------------------
// Mouse branch of the measuring mode (3D view)
// ---------------------------------------------------------------------------

namespace {

// The picked texture coordinates as a measurement position.
Point3D measurementPoint(const float picked[3])
{
    Point3D point;
    point.vx = picked[0];
    point.vy = picked[1];
    point.vz = picked[2];
    return point;
}

}  // namespace

// Right press: places the current object at the surface under the pointer (a
// point moves there, a line gains a vertex). Picks that miss are ignored.
void Interactions::measuringMouseDown(wxMouseEvent& e)
{
    if (e.GetButton() != wxMOUSE_BTN_RIGHT)
        return;
    ControlVolume* cv = controlVolumeOf3D();
    float picked[3];
    if (!cv || !getFragment3DPosition(e.GetX(), e.GetY(), picked))
        return;
    cv->setTreePoint(tree_item, measurementPoint(picked));
    cv->LoadControlVolume();
}

// Every motion: a right drag places again (one line vertex per event); the
// view is redrawn in every case.
void Interactions::measuringMouseMoved(wxMouseEvent& e)
{
    ControlVolume* cv = controlVolumeOf3D();
    float picked[3];
    if (cv && e.Dragging() && e.RightIsDown() && getFragment3DPosition(e.GetX(), e.GetY(), picked)) {
        cv->setTreePoint(tree_item, measurementPoint(picked));
        cv->LoadControlVolume();
        RefreshCanvas(VOLUME3D);
    }
}

// Measurement points, lines and their table, kept by the control volume.
//
// Until the measurement tool is built, objects cannot be created or placed;
// redrawing the markers clears marks 3 to 5 and uploads, and the tree and grid
// registrations the view set-up needs already work.
#include "orvoControlVolume.h"

#include "glslDefs.h"
#include "orvoMarks.h"

wxTreeItemId ControlVolume::addPOR()
{
    return wxTreeItemId();
}

wxTreeItemId ControlVolume::addPOI()
{
    return wxTreeItemId();
}

wxTreeItemId ControlVolume::addLINE()
{
    return wxTreeItemId();
}

void ControlVolume::setTreePoint(wxTreeItemId, Point3D) {}

void ControlVolume::removeTreeItem(wxTreeItemId) {}

void ControlVolume::drawMeasurementTags()
{
    clearControlVolume(MARKUP, TAG003);
    clearControlVolume(MARKUP, TAG004);
    clearControlVolume(MARKUP, TAG005);
    LoadControlVolume();
}

void ControlVolume::calcMeasurementsGrid() {}

float ControlVolume::calcDistance(Point3D p1, Point3D p2)
{
    return measureDistanceMm(p1, p2, data->dim, data->space);
}

void ControlVolume::setTreeCtrl(wxTreeCtrl* tree)
{
    tree_ctrl = tree;
}

void ControlVolume::setPORTreeId(wxTreeItemId id)
{
    POR_root = id;
}

void ControlVolume::setPOITreeId(wxTreeItemId id)
{
    POI_root = id;
}

void ControlVolume::setLINETreeId(wxTreeItemId id)
{
    LINE_root = id;
}

void ControlVolume::setMeasurementsGrid(wxGrid* grid)
{
    measurements_grid = grid;
}
